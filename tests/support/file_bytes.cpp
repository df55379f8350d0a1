/*
 * Reads and writes a test's files whole and lists a folder, failing the test through gtest when a
 * write cannot be done.
 */
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace TestSupport {

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString() << ": "
                      << file.errorString().toStdString();
        return;
    }
    // A short write fails the expectation, naming the path, but the test goes on.
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QStringList FolderEntries(const QString& folder)
{
    // Sorted by name, with dot files and folders, without . and ..
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace TestSupport
