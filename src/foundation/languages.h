#pragma once

// The built-in English and German text tables and their lookup by (group, key).

#include <QAnyStringView>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct TextPair; // resources/texts.h

namespace Languages {

// Builds the lookup for the language of the run's settings ("DE" = German, else English); the
// desktop's own buttons and dialogs switch with it.
bool LoadLanguage();
// Text groups beside the built-in ones, the same groups in each language and written as the
// built-in group files are (a test's own window brings its texts so); LoadLanguage takes them
// in from then on. Added once however often it is called.
void AddTextGroups(const TextPair* english, const TextPair* german);

// The text of (group, key) in the current language, matched without regard to case;
// "##### String not found! #####" after the "Language Error" box when there is none.
QString Language(QAnyStringView group, QAnyStringView key);
// The text of a key that names one thing program-wide (a table's description, Info<Table>),
// from whichever group holds it: the group of the window that keeps that thing. Nothing, and
// no box, when no group does.
std::optional<QString> FindInAnyGroup(QAnyStringView key);
// The text of (group, key) in each built-in language, English first, matched without regard to
// case; a language that has none gives none. For names the program gave under whichever
// language was set at the time.
QStringList InEveryLanguage(QAnyStringView group, QAnyStringView key);
// A text of the "Shared" group, the one most windows draw from.
QString Shared(const char* key);
// A whole number grouped as the interface language writes it (100,000 in English, 100.000 in
// German), whatever mark the money setting gives amounts.
QString WholeNumber(int64_t number);
// The lines a box names, one a line: the first fifteen (a longer list would not fit the screen),
// then how many more.
QString NamedInABox(const QStringList& lines);
// The locale of the interface language: German (Germany), else English (United States).
QLocale InterfaceLocale();

int LanguageError(const QString& message, const QString& module, const QString& procedure,
                  int64_t line);

} // namespace Languages
