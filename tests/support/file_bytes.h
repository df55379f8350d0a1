#pragma once

// Reading and writing a test's files whole, as bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// The file's bytes; "(unreadable)" for a file that cannot be read (missing, a folder), so that
// it never passes for an empty file and still compares equal before and after a step that must
// leave it alone.
QByteArray ReadBytes(const QString& path);

// Writes the bytes as the whole file, making its folder first; fails the test (naming the file)
// when they cannot all be written.
void WriteBytes(const QString& path, const QByteArray& bytes);

// The names in the folder, of hidden files and of folders too, sorted.
QStringList FolderEntries(const QString& folder);

} // namespace TestSupport
