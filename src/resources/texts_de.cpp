#include "resources/texts.h"

const TextPair TextsDE[] = {
    {"_GROUP_", "Shared"},
    {"ApplicationError", "Anwendungsfehler"},
    {"Database", "Datenbank"},
    {"DatabaseError", "Datenbankfehler"},
    {"DBOpenError", "Fehler beim Öffnen der Datenbank: "},
    {"Error", "Fehler"},
    {"ErrorMessage",
     "Das System hat einen unerwarteten Fehler festgestellt. Starten Sie die Anwendung neu und "
     "versuchen Sie es erneut. Wenn der Fehler weiterhin auftritt, wenden Sie sich mit den "
     "folgenden Angaben an den Support:"},
    {"FatalShutdown", "Dieser Fehler ist schwerwiegend, die Anwendung wird jetzt beendet."},
    {"Information", "Information"},
    {"Line", "Zeile: "},
    {"Module", "Modul: "},
    {"Procedure", "Prozedur: "},
    {"QueryError", "Fehler beim Ausführen der Datenbankabfrage: "},
    {"Warning", "Warnung"},
    {"_END_", ""},
};
