#include "resources/texts.h"

const TextPair TextsEN[] = {
    {"_GROUP_", "Shared"},
    {"ApplicationError", "Application error"},
    {"Database", "Database"},
    {"DatabaseError", "Database error"},
    {"DBOpenError", "Error opening database: "},
    {"Error", "Error"},
    {"ErrorMessage",
     "The system has encountered an unexpected error. Restart the application and retry. If the "
     "error persists, contact support, providing the information below:"},
    {"FatalShutdown", "This error is fatal and the application will now shut down."},
    {"Information", "Information"},
    {"Line", "Line: "},
    {"Module", "Module: "},
    {"Procedure", "Procedure: "},
    {"QueryError", "Error executing DB query: "},
    {"Warning", "Warning"},
    {"_END_", ""},
};
