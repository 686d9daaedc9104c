#pragma once
// Files named on a command line, and the rules for the file names and
// folders the page sends in request headers.

#include "app_state.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// The extensions Orvel opens from a command line, lower case.
const QStringList& acceptedExtensions();

// Arguments of a launch as open requests, in order: arguments starting with
// "-" are skipped, relative paths are joined to `cwd`, and only existing
// regular files with an accepted extension are kept. The file names (never
// the paths) of existing regular files dropped for their extension go to
// `refused`, in order, when given.
QList<OpenRequest> filterArguments(const QStringList& args, const QString& cwd,
                                   QStringList* refused = nullptr);

// x-filename: "document" when missing or not printable ASCII (tabs
// allowed); otherwise percent-decoded, read as UTF-8 (bad sequences become
// U+FFFD), with / \ : * ? " < > | and control characters replaced by "_".
QString fileNameFromHeader(const std::optional<QByteArray>& raw);

// x-dir: used only when printable ASCII (tabs allowed), percent-decoded the
// same way; nothing replaced. Empty when there is no usable folder.
QString folderFromHeader(const std::optional<QByteArray>& raw);

}  // namespace orvel
