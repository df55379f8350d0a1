# Writes the rows of the record windows that give their own: every file of FOLDER with a line
# "Windows::Row <Name>()" (in namespace WindowTable) gives the row of one window, which then needs
# no header and no line in src/forms/window_rows.cpp. Run by the build whenever a file there
# changes; OUTPUT is rewritten only when the rows change.
file(GLOB sources ${FOLDER}/*.cpp)
list(SORT sources)
set(names "")
foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^Windows::Row [A-Za-z0-9_]+\\(\\)$")
    foreach(line ${lines})
        string(REGEX REPLACE "^Windows::Row ([A-Za-z0-9_]+)\\(\\)$" "\\1" name "${line}")
        list(APPEND names ${name})
    endforeach()
endforeach()

set(declarations "")
set(calls "")
foreach(name ${names})
    string(APPEND declarations "Windows::Row ${name}();\n")
    string(APPEND calls "        ${name}(),\n")
endforeach()
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT "// Made by the build from the record windows of src/forms that give their own row.
#include \"forms/window_entry_points.h\"

namespace WindowTable {

${declarations}
std::vector<Windows::Row> GatheredFormsRows()
{
    return {
${calls}    };
}

} // namespace WindowTable
")
