#pragma once

// A small INI file reader and writer that keeps the preferences file's own format: UTF-8 with
// a byte-order mark, CRLF line ends, "; " comments, and comments, unknown groups and keys
// surviving a rewrite. Group and key names match without regard to case.

#include <QByteArray>
#include <QString>

#include <cstdint>

#include <vector>

namespace Main {

class IniFile {
public:
    enum class Style {
        Compact, // key=value, an empty line before every group but the first
        Spaced,  // key = value, no empty lines
    };

    // Reads the file. False when it cannot be read or is not text (then the object is empty).
    bool Load(const QString& path);

    // The trimmed value, or the default when the group or key is missing.
    QString Value(const QString& group, const QString& key,
                  const QString& defaultValue = QString()) const;
    int64_t IntValue(const QString& group, const QString& key, int64_t defaultValue) const;

    // Sets the value, adding the group or key at its end when missing.
    void SetValue(const QString& group, const QString& key, const QString& value);
    void AddComment(const QString& group, const QString& comment);

    // Writes the whole file (replacing it only once the new text is complete).
    bool Save(const QString& path, Style style) const;

    // The bytes that Save writes.
    QByteArray Serialise(Style style) const;

private:
    struct Line {
        enum Kind { Entry, Comment, Other } kind = Other;
        QString key;   // Entry
        QString value; // Entry: the trimmed value; Comment and Other: the whole line
    };
    struct Group {
        QString name; // empty for the lines before the first group
        std::vector<Line> lines;
    };

    qsizetype FindGroup(const QString& name) const; // -1 when missing
    Group& GroupFor(const QString& name);

    std::vector<Group> groups_;
};

} // namespace Main
