#pragma once

#include <QString>

namespace Main {

// Where the maker's web server keeps the newest version and its notes, below its address.
inline constexpr char UpdateVersionFile[] = "updates/tandrevo_version.txt";

// Asks the maker's web server whether a newer release exists and tells the user.
bool CheckForUpdate();
// The same with the version file at another place below the maker's address.
bool CheckForUpdate(const QString& versionFile);
// Exactly three non-empty runs of digits joined by ".".
bool ValidVersionString(const QString& version);
// Negative, 0 or positive as version a is older than, equal to or newer than b (both valid).
int CompareVersions(const QString& a, const QString& b);
// Opens window 228 with the notes' section of the current language.
void ShowUpdateInfo(const QString& notes);
void CloseUpdateInfoWindow();
// The part of the notes between the current language's markers, or all of them.
QString NotesForLanguage(const QString& notes, const QString& language);

} // namespace Main
