# Writes the table of list reports: every file of FOLDER with a line "ListReport <Name>()" defines
# the list report <Name> (documents/list_report.h). Run by the build whenever a file there
# changes; OUTPUT is rewritten only when the table changes.
file(GLOB sources ${FOLDER}/*.cpp)
list(SORT sources)
set(names "")
foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^ListReport [A-Za-z0-9_]+\\(\\)$")
    foreach(line ${lines})
        string(REGEX REPLACE "^ListReport ([A-Za-z0-9_]+)\\(\\)$" "\\1" name "${line}")
        list(APPEND names ${name})
    endforeach()
endforeach()

set(declarations "")
set(calls "")
foreach(name ${names})
    string(APPEND declarations "ListReport ${name}();\n")
    string(APPEND calls "        ${name}(),\n")
endforeach()
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT "// Made by the build from the list reports of src/documents.
#include \"documents/list_report.h\"

namespace Reports {

${declarations}
const std::vector<ListReport>& ListReports()
{
    static const std::vector<ListReport> reports{
${calls}    };
    return reports;
}

} // namespace Reports
")
