/*
 * Parses INI text into an ordered list of groups, each an ordered list of lines that remember
 * whether they were an entry, a comment or anything else, and writes that same list back out. Load
 * fills the list, Value and IntValue read it, SetValue and AddComment change it in place, and
 * Serialise turns it into the bytes that Save puts on disk. The lines before the first header live
 * in an unnamed first group, which lookups by name never find. Keeping every line, not only the
 * entries, is what lets comments and unknown keys survive a rewrite.
 */
#include "main/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace Main {

namespace {

const QByteArray ByteOrderMark("\xEF\xBB\xBF");
const QByteArray LineEnd("\r\n");

// Stateless decoding keeps no partial sequence over, so an invalid or cut-off sequence anywhere in
// the bytes shows up in hasError.
bool DecodeUtf8(const QByteArray& bytes, QString* text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

bool IniFile::Load(const QString& path)
{
    // Cleared first, so a failed load leaves the object empty rather than holding the previous
    // file.
    groups_.clear();
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // A zero byte never belongs to a text file: the file is damaged.
    if (bytes.contains('\0'))
        return false;

    QString text;
    // With a byte-order mark the text must be valid UTF-8 or the load fails; without one, invalid
    // UTF-8 falls back to Latin-1, which accepts every byte.
    if (bytes.startsWith(ByteOrderMark)) {
        if (!DecodeUtf8(bytes.mid(ByteOrderMark.size()), &text))
            return false;
    } else if (!DecodeUtf8(bytes, &text)) {
        // Written by another editor in a single-byte code page.
        text = QString::fromLatin1(bytes);
    }

    groups_.push_back(Group{});
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString raw : lines) {
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // A header whose name is already present starts a second group; FindGroup returns the
        // first, so only that group's lines are read and changed.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            groups_.push_back(Group{line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        Line entry;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char(';'))) {
            entry.kind = Line::Comment;
            entry.value = line;
        } else if (equals > 0) {
            entry.kind = Line::Entry;
            entry.key = line.left(equals).trimmed();
            entry.value = line.mid(equals + 1).trimmed();
        } else {
            entry.value = line;
        }
        groups_.back().lines.push_back(entry);
    }
    return true;
}

qsizetype IniFile::FindGroup(const QString& name) const
{
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (!groups_[i].name.isEmpty() && groups_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<qsizetype>(i);
    }
    return -1;
}

IniFile::Group& IniFile::GroupFor(const QString& name)
{
    const qsizetype found = FindGroup(name);
    if (found >= 0)
        return groups_[static_cast<size_t>(found)];
    groups_.push_back(Group{name, {}});
    return groups_.back();
}

QString IniFile::Value(const QString& group, const QString& key, const QString& defaultValue) const
{
    const qsizetype found = FindGroup(group);
    if (found < 0)
        return defaultValue;
    for (const Line& line : groups_[static_cast<size_t>(found)].lines) {
        if (line.kind == Line::Entry && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return line.value;
    }
    return defaultValue;
}

int64_t IniFile::IntValue(const QString& group, const QString& key, int64_t defaultValue) const
{
    const qsizetype found = FindGroup(group);
    if (found < 0)
        return defaultValue;
    for (const Line& line : groups_[static_cast<size_t>(found)].lines) {
        if (line.kind != Line::Entry || line.key.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // Leading digits count, as the profile readers of the platform take them.
        qsizetype end = 0;
        // Example: "-12abc" stops the scan at "a" and "-12" gives -12. No leading digits ("abc",
        // "+") or a number beyond int64_t leave ok false and give 0, not the default.
        if (end < line.value.size() &&
            (line.value[end] == QLatin1Char('-') || line.value[end] == QLatin1Char('+')))
            ++end;
        while (end < line.value.size() && line.value[end].isDigit())
            ++end;
        bool ok = false;
        const int64_t number = line.value.left(end).toLongLong(&ok);
        return ok ? number : 0;
    }
    return defaultValue;
}

void IniFile::SetValue(const QString& group, const QString& key, const QString& value)
{
    Group& target = GroupFor(group);
    for (Line& line : target.lines) {
        // Only the first matching entry changes, and the key keeps its spelling from the file.
        if (line.kind == Line::Entry && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            line.value = value;
            return;
        }
    }
    target.lines.push_back(Line{Line::Entry, key, value});
}

void IniFile::AddComment(const QString& group, const QString& comment)
{
    GroupFor(group).lines.push_back(Line{Line::Comment, {}, QStringLiteral("; ") + comment});
}

QByteArray IniFile::Serialise(Style style) const
{
    // The mark is followed by a line end, so the file always opens with an empty line, which Load
    // skips.
    QByteArray out = ByteOrderMark + LineEnd;
    const QString separator = style == Style::Compact ? QStringLiteral("=") : QStringLiteral(" = ");
    bool firstGroup = true;
    for (const Group& group : groups_) {
        // Only named groups get a header; the unnamed first group's lines are written bare at the
        // top.
        if (!group.name.isEmpty()) {
            if (!firstGroup && style == Style::Compact)
                out += LineEnd;
            firstGroup = false;
            out += QStringLiteral("[%1]").arg(group.name).toUtf8() + LineEnd;
        }
        for (const Line& line : group.lines) {
            const QString text =
                line.kind == Line::Entry ? line.key + separator + line.value : line.value;
            out += text.toUtf8() + LineEnd;
        }
    }
    return out;
}

bool IniFile::Save(const QString& path, Style style) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Serialise(style);
    // QSaveFile writes into a temporary file; cancelling on a short write keeps the old file, and
    // commit replaces it only when everything was written.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Main
