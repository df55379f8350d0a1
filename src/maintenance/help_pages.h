#pragma once

// Where the help pages lie and the page shown in place of a missing one.

#include <QString>

namespace Help {

// The guide's folder: "help/" beside the program.
QString Folder();

// The guide's folder, the interface language ("EN" or "DE"), "/", the topic and ".html".
QString PagePath(const QString& folder, const QString& topic);

// Writes the page that names a missing page (its path) and returns the file's path, also when
// it could not be written (then after a "File error" box). Each page gets a new name in a
// folder of this run that only the user can read; every text in it is escaped.
QString Write404Page(const QString& missingPage);

// The page to show for the topic from the guide in the folder: its own page when a file or
// folder of that name exists, else the page naming the missing one.
QString PageToShow(const QString& folder, const QString& topic);

} // namespace Help
