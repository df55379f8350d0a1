#pragma once

// Which file stood under the database's name when a window read it.
//
// IDs are never given twice within one file's history, but a restore puts another file in place
// of the database, with an older history: an ID a window read before it may name another record
// after it. So a window writes only into the file it read. Files are told apart by their device
// and inode, not by anything stored in them (a restored backup is byte for byte another file of
// ours); the file is held open while a window holds it, so that no file put in place later can
// get its inode meanwhile.

#include <QString>

#include <memory>

struct stat;

namespace DBLib {

class FileSeen {
public:
    // None: no file was read (a write that names none is not held to one).
    FileSeen() = default;
    // The file under the lent database's name now; none when there is none (not yet made).
    static FileSeen Now();
    // The file under the name now.
    static FileSeen Of(const QString& path);

    bool IsNone() const { return !held_; }
    // Whether it still stands under its name (none always does).
    bool IsInPlace() const;

    // The file held open (file_seen.cpp).
    struct Held;

private:
    // The file that stood under the name at the look `before`; none when another was put in
    // its place before it was opened.
    static FileSeen Taken(const QString& path, const struct stat& before);

    std::shared_ptr<const Held> held_;
};

// While it lives, a write into the lent database stores only into the file given, which the
// window that writes read: a unit of work that finds another file under the name stores nothing
// and tells it plainly (FileReplaced, UnitOfWork::Begin, and every commit of the file's
// connections). The innermost one counts; without one, the file the program's windows were last
// told of (ProgramFile).
class WritesInto {
public:
    // Whether the window keeps entries on a form that a refused write leaves there (a save's),
    // which the box then says.
    enum class Entries { NoneKept, Kept };
    explicit WritesInto(FileSeen file, Entries entries = Entries::NoneKept);
    ~WritesInto();
    WritesInto(const WritesInto&) = delete;
    WritesInto& operator=(const WritesInto&) = delete;

private:
    FileSeen file_;
    Entries entries_;
    const WritesInto* outer_;
    friend const FileSeen& ExpectedFile();
    friend bool EntriesKept();
};

// Whether the innermost WritesInto keeps entries on a form.
bool EntriesKept();

// The file a write into the lent database must find under its name now: that of the innermost
// WritesInto, else the program's.
const FileSeen& ExpectedFile();

// The file the program's windows read: the one opened first under the lent database's name,
// until the windows are told to read the file in place again (TellReplaced) or this program put
// another in place itself (a restore: AdoptFileInPlace).
const FileSeen& ProgramFile();
// The first opening of the lent database takes its file as the program's.
void NoteOpened(const QString& path);
// The file under the lent database's name now becomes the program's.
void AdoptFileInPlace();

} // namespace DBLib
