// Draws the three padlock overlay icons from the text artwork beside this file:
//   make_icons padlock.txt OUTPUT_DIR
// Each .ico holds 16, 32 and 48 pixel images (32-bit BGRA with an AND mask).
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Colour is stored without being multiplied by alpha, so resample has to do the weighting itself.
// The fields are in r, g, b, a order and dib reorders them for the file.
struct Rgba {
    uint8_t r, g, b, a;
};

using Image = std::vector<Rgba>;  // size x size, top row first

constexpr int kArt = 32;

// A positive percent moves each channel that share of the way to 255, a negative one scales it
// towards 0, and alpha is kept. For 0x8A (138), 45 gives 138 + 117 * 45 / 100 = 190 and -30 gives
// 138 * 70 / 100 = 96. Percentages from -100 to 100 keep the result within a byte.
Rgba shade(Rgba c, int percent) {
    auto f = [&](uint8_t v) {
        const int out = percent >= 0 ? v + (255 - v) * percent / 100 : v * (100 + percent) / 100;
        return static_cast<uint8_t>(out);
    };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

// Turns each character into one pixel. Rows and columns are indexed without a check, so the
// artwork must be kArt rows of kArt characters, which main verifies first.
Image paint(const std::vector<std::string>& art, Rgba body) {
    const Rgba outline{0x2B, 0x2F, 0x36, 0xFF};
    const Rgba shackle{0xB8, 0xBE, 0xC6, 0xFF};
    Image image(kArt * kArt, Rgba{0, 0, 0, 0});
    for (int y = 0; y < kArt; ++y)
        for (int x = 0; x < kArt; ++x) {
            Rgba c{0, 0, 0, 0};
            switch (art[y][x]) {
                case 'K': c = outline; break;
                case 'S': c = shackle; break;
                case 'B': c = body; break;
                case 'L': c = shade(body, 45); break;
                case 'D': c = shade(body, -30); break;
                case 'H': c = outline; break;
                // Other characters leave the pixel fully transparent.
                default: break;
            }
            image[y * kArt + x] = c;
        }
    return image;
}

// Any size from the 32-pixel drawing: area averaging weighted by alpha.
Image resample(const Image& src, int size) {
    Image out(size * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0, area = 0;
            // The box of source pixels under this output pixel. At size 16, x = 3 covers columns 6
            // to 8; at size 48, x = 1 covers 0.67 to 1.33 and takes a third of a column from both
            // 0 and 1.
            const double x0 = x * double(kArt) / size, x1 = (x + 1) * double(kArt) / size;
            const double y0 = y * double(kArt) / size, y1 = (y + 1) * double(kArt) / size;
            for (int sy = int(y0); sy < kArt && sy < y1; ++sy)
                for (int sx = int(x0); sx < kArt && sx < x1; ++sx) {
                    const double w = (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0)) *
                                     (std::min<double>(sy + 1, y1) - std::max<double>(sy, y0));
                    const Rgba p = src[sy * kArt + sx];
                    // Transparent pixels are stored as black, so without this weight they would
                    // darken the edges of the padlock.
                    const double pa = p.a / 255.0 * w;
                    r += p.r * pa;
                    g += p.g * pa;
                    b += p.b * pa;
                    a += pa;
                    area += w;
                }
            Rgba& o = out[y * size + x];
            // Alpha is averaged over the whole box, colour over its opaque share: half 0xB8 and
            // half transparent gives alpha 128 and still 0xB8. A box without alpha gets colour 0,
            // which avoids a division by zero.
            o.a = static_cast<uint8_t>(a / area * 255 + 0.5);
            o.r = a > 0 ? static_cast<uint8_t>(r / a + 0.5) : 0;
            o.g = a > 0 ? static_cast<uint8_t>(g / a + 0.5) : 0;
            o.b = a > 0 ? static_cast<uint8_t>(b / a + 0.5) : 0;
        }
    return out;
}

void le16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void le32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One icon image: BITMAPINFOHEADER with doubled height, BGRA rows bottom up,
// then the 1-bit AND mask (rows padded to 32 bits; set where transparent).
std::vector<uint8_t> dib(const Image& image, int size) {
    std::vector<uint8_t> out;
    // Bytes per mask row: 4 for widths 16 and 32, 8 for width 48.
    const uint32_t maskStride = ((size + 31) / 32) * 4;
    le32(out, 40);
    le32(out, static_cast<uint32_t>(size));
    le32(out, static_cast<uint32_t>(size * 2));
    le16(out, 1);
    le16(out, 32);
    le32(out, 0);
    le32(out, static_cast<uint32_t>(size * size * 4 + maskStride * size));
    for (int i = 0; i < 4; ++i) le32(out, 0);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const Rgba p = image[y * size + x];
            out.insert(out.end(), {p.b, p.g, p.r, p.a});
        }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Partly transparent
        // pixels stay clear.
        for (int x = 0; x < size; ++x)
            if (image[y * size + x].a == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<uint8_t> icon(const Image& art) {
    const std::array<int, 3> sizes = {16, 32, 48};
    std::vector<std::vector<uint8_t>> images;
    // The 32-pixel image is the drawing itself, so it stays sharp.
    for (int size : sizes) images.push_back(dib(size == kArt ? art : resample(art, size), size));
    std::vector<uint8_t> out;
    le16(out, 0);
    le16(out, 1);
    le16(out, static_cast<uint16_t>(sizes.size()));
    // Image data starts after the 6-byte header and one 16-byte entry per size: 6 + 48 = 54.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        out.push_back(static_cast<uint8_t>(sizes[i]));
        out.push_back(static_cast<uint8_t>(sizes[i]));
        out.push_back(0);
        out.push_back(0);
        le16(out, 1);
        le16(out, 32);
        le32(out, static_cast<uint32_t>(images[i].size()));
        le32(out, offset);
        // These running offsets hold only because the images are appended below in the same order
        // and without padding.
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_icons ARTWORK OUTPUT_DIR\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    std::vector<std::string> art;
    // Blank lines and lines starting with '#' do not count as rows. A file that cannot be opened
    // yields no rows and ends in the row-count error.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') art.push_back(line);
    if (art.size() != kArt) {
        std::cerr << "make_icons: artwork must have " << kArt << " rows\n";
        return 1;
    }
    for (const std::string& row : art)
        if (row.size() != kArt) {
            std::cerr << "make_icons: artwork rows must have " << kArt << " columns\n";
            return 1;
        }
    const struct {
        const char* file;
        Rgba body;
    } icons[] = {
        {"lock-password.ico", {0x8A, 0x90, 0x99, 0xFF}},  // grey
        {"lock-aip.ico", {0x1F, 0x6F, 0xD1, 0xFF}},       // blue
        {"lock-drm.ico", {0xF0, 0x8A, 0x1C, 0xFF}},       // orange
    };
    for (const auto& style : icons) {
        const std::vector<uint8_t> bytes = icon(paint(art, style.body));
        const std::string path = std::string(argv[2]) + "/" + style.file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Catches a failed open too, since writing to a failed stream leaves it failed. Icons
        // written in earlier rounds stay on disk.
        if (!out) {
            std::cerr << "make_icons: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
