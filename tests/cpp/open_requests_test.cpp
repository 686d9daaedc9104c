/*
 * Exercises the way of a file from a launch or an upload header to a tab. filterArguments splits
 * command-line arguments into requests and refused names; AppState queues both until start-up is
 * done, then keeps them per tab. A request offered to an empty tab is staged under a token, which
 * the page learns through takePending and which takeStaged redeems once. The header cases cover
 * names and folders that arrive percent-encoded.
 */
#include "app_state.h"
#include "open_requests.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace orvel {
namespace {

TEST(CommandLineFilter, keepsExistingFilesWithAcceptedExtensionsInOrder) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  dir.mkdir("sub");
  dir.mkdir("folder.pdf");
  for (const char* f : {"a.pdf", "B.HWPX", "c.txt", ".pdf", "noext", "sub/d.Jpeg", "e.tar.docx", "-dash.pdf"}) {
    QFile file(dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Relative arguments resolve against the folder passed in, absolute ones stand as they are.
  // "-dash.pdf" exists but is dropped for its leading dash, and ".pdf" because it has no name
  // before the dot.
  const QStringList args = {"-flag", "a.pdf", "c.txt", ".pdf", "noext", "folder.pdf", "missing.pdf",
                            "sub/d.Jpeg", dir.filePath("B.HWPX"), "e.tar.docx", "-dash.pdf"};
  const auto got = filterArguments(args, tmp.path());
  QStringList names;
  for (const auto& r : got) names << r.name;
  // The results follow the argument order, not the order the files were made in. Extensions match
  // in any letter case, and only the last one counts, so "e.tar.docx" passes as a docx.
  EXPECT_EQ(names, (QStringList{"a.pdf", "d.Jpeg", "B.HWPX", "e.tar.docx"}));
  EXPECT_EQ(got[1].path, QDir::cleanPath(dir.filePath("sub/d.Jpeg")));
  EXPECT_EQ(got[1].dir, QDir::cleanPath(dir.filePath("sub")));
  // Pins the size of the list, so adding or removing an extension has to be repeated here.
  EXPECT_EQ(acceptedExtensions().size(), 31);
}

TEST(CommandLineFilter, namesTheExistingFilesItRefusesForTheirKind) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  dir.mkdir("sub");
  dir.mkdir("folder.emf");
  for (const char* f : {"a.pdf", "sub/drawing.EMF", "slides.fodp", "noext", ".pdf", "-dash.txt"}) {
    QFile file(dir.filePath(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Three of these end up in neither list: "missing.emf" does not exist, "folder.emf" is a folder
  // and "-dash.txt" reads as an option.
  const QStringList args = {"slides.fodp", "a.pdf", "missing.emf", "folder.emf", "-dash.txt",
                            dir.filePath("sub/drawing.EMF"), "noext", ".pdf"};
  QStringList refused;
  const auto got = filterArguments(args, tmp.path(), &refused);
  ASSERT_EQ(got.size(), 1);
  EXPECT_EQ(got[0].name, "a.pdf");
  // Names only, never the folders they are in; what does not exist, is not
  // a file or is an option is not mentioned.
  EXPECT_EQ(refused, (QStringList{"slides.fodp", "drawing.EMF", "noext", ".pdf"}));
  EXPECT_EQ(filterArguments(args, tmp.path()).size(), 1) << "the list is optional";
}

TEST(RefusedNames, reachTheTabOnceWithoutMakingItHoldADocument) {
  AppState s;
  s.addTab("t2", TabEntry{"w1"});
  EXPECT_FALSE(s.addRefused("t2", {"a.emf"})) << "the page has not started";
  EXPECT_FALSE(s.addRefused("t9", {"b.emf"})) << "no such tab";
  // Taking the pending list is what marks the page as started, even when the list is empty; the
  // same addRefused call answers true from here on.
  EXPECT_TRUE(s.takePending("t2").isEmpty());
  EXPECT_TRUE(s.addRefused("t2", {"b.fodp"})) << "the page has started: it is to be called";
  // "a.emf" was kept although its call answered false: false for a known tab means only that the
  // page need not be called yet.
  EXPECT_EQ(s.takeRefused("t2"), (QStringList{"a.emf", "b.fodp"}));
  EXPECT_TRUE(s.takeRefused("t2").isEmpty()) << "told once";
  // A tab told of refused files still takes the next file as an empty tab.
  s.addRefused("t2", {"c.emf"});
  bool ready = false;
  EXPECT_TRUE(s.offerToEmptyTab("t2", OpenRequest{"/x/a.pdf", "a.pdf", "/x", {}}, &ready));
  // However many files a command line names, a tab keeps a bounded list.
  QStringList many;
  for (int i = 0; i < 1000; ++i) many << QString::number(i) + ".txt";
  s.addRefused("t2", many);
  EXPECT_EQ(s.takeRefused("t2").size(), AppState::kMaxRefused);
}

// Until markReady, queueIfNotReady keeps what it is given and answers true. markReady returns the
// queued requests and appends the queued names after those already in the caller's list. Later
// calls answer false and keep nothing, so the caller must deliver those itself.
TEST(RefusedNames, queueWithTheLaunchesBeforeStartUp) {
  AppState s;
  EXPECT_TRUE(s.queueIfNotReady({OpenRequest{"/x/a.pdf", "a.pdf", "/x", {}}}, {"a.emf"}));
  EXPECT_TRUE(s.queueIfNotReady({}, {"b.fodp"}));
  QStringList refused{"own.txt"};
  EXPECT_EQ(s.markReady(&refused).size(), 1);
  EXPECT_EQ(refused, (QStringList{"own.txt", "a.emf", "b.fodp"}));
  EXPECT_FALSE(s.queueIfNotReady({}, {"c.emf"}));
  refused.clear();
  s.markReady(&refused);
  EXPECT_TRUE(refused.isEmpty());
}

struct HeaderCase {
  std::optional<QByteArray> raw;
  const char* name;
};

// Percent decoding comes first and the replacing of unsafe characters second, so an encoded
// separator is caught too: "..%2F..%2Fetc%2Fpasswd" decodes to "../../etc/passwd" and ends as
// ".._.._etc_passwd". A missing header, or one with raw bytes beyond ASCII, gives the fallback
// name "document".
TEST(FileNameHeader, decodesAndMakesTheNameSafe) {
  const HeaderCase cases[] = {
      {std::nullopt, "document"},
      {QByteArray("report.pdf"), "report.pdf"},
      {QByteArray("%ED%95%9C%EA%B8%80.pdf"), "한글.pdf"},
      {QByteArray("%ed%95%9c.pdf"), "한.pdf"},                       // either case of hex digit
      {QByteArray("100%.pdf"), "100%.pdf"},                          // a lone "%" stays
      {QByteArray("a%2zb%"), "a%2zb%"},
      {QByteArray("..%2F..%2Fetc%2Fpasswd"), ".._.._etc_passwd"},
      {QByteArray("a%5Cb%3Ac%2Ad%3Fe%22f%3Cg%3Eh%7Ci"), "a_b_c_d_e_f_g_h_i"},
      {QByteArray("tab%09and%0Anewline%C2%85"), "tab_and_newline_"},
      {QByteArray("bad%FF.pdf"), "bad\uFFFD.pdf"},                   // invalid UTF-8
      {QByteArray("raw\xED\x95\x9C.pdf"), "document"},               // not printable ASCII
      {QByteArray("with\ttab"), "with_tab"},
  };
  for (const HeaderCase& c : cases) {
    EXPECT_EQ(fileNameFromHeader(c.raw), QString::fromUtf8(c.name)) << (c.raw ? c.raw->toStdString() : "(none)");
  }
}

TEST(FolderHeader, isUsedOnlyWhenPrintableAndIsNotRewritten) {
  EXPECT_EQ(folderFromHeader(std::nullopt), "");
  // Unlike a file name, a folder keeps its slashes and colon after decoding, since replacing them
  // would name a different folder.
  EXPECT_EQ(folderFromHeader(QByteArray("%2Fhome%2Fa%20b%3A")), "/home/a b:");
  EXPECT_EQ(folderFromHeader(QByteArray("/home/\xC3\xA9")), "");
}

TEST(StagingStore, givesOneShotTokens) {
  AppState s;
  OpenRequest r;
  r.name = "a.pdf";
  r.bytes = "bytes";
  const QString t0 = s.stage(r, "t2");
  const QString t1 = s.stage(r, "t2");
  // A token is "t", a running count, "-" and 19 digits.
  EXPECT_TRUE(QRegularExpression("^t0-\\d{19}$").match(t0).hasMatch()) << t0.toStdString();
  EXPECT_TRUE(t1.startsWith("t1-"));
  ASSERT_TRUE(s.takeStaged(t0));
  EXPECT_FALSE(s.takeStaged(t0)) << "a token reads once";
  // The count only grows: a new entry never takes a live entry's token,
  // even though the store now holds one entry as it did before t1.
  const QString t2 = s.stage(r, "t3");
  EXPECT_TRUE(t2.startsWith("t2-"));
  // Taking t0 and staging t2 left the entry of t1 untouched.
  EXPECT_EQ(s.takeStaged(t1)->bytes, "bytes");
  s.stage(r, "t3");
  // Drops the entries staged for this tab by its label, whether or not their tokens were ever
  // handed out.
  s.dropStagedOf("t3");
  EXPECT_FALSE(s.takeStaged(t2)) << "entries of a closed tab are freed";
}

TEST(Routing, anEmptyTabTakesOneRequestThenRefusesMore) {
  AppState s;
  s.addTab("t2", TabEntry{"w1"});
  OpenRequest a{"/x/a.pdf", "a.pdf", "/x", {}};
  // Starts as true so that the false below proves the call wrote it: this tab's page has not asked
  // for its pending list yet.
  bool ready = true;
  EXPECT_TRUE(s.offerToEmptyTab("t2", a, &ready));
  EXPECT_FALSE(ready);
  EXPECT_FALSE(s.offerToEmptyTab("t2", a, &ready)) << "it now holds a document";
  const auto records = s.takePending("t2");
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].name, "a.pdf");
  // The record carries the name and a token; the path comes back only by redeeming the token.
  EXPECT_EQ(s.takeStaged(records[0].token)->path, "/x/a.pdf");
  EXPECT_TRUE(s.takePending("t2").isEmpty());
}

}  // namespace
}  // namespace orvel
