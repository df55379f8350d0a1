# Writes a table gathered from a folder's sources: every line "<TYPE> <Name>()" at the start of a
# line in a file of FOLDER defines one entry (a function in NAMESPACE returning a TYPE), and
# OUTPUT defines FUNCTION() returning them all, in the files' order. HEADER declares TYPE and
# FUNCTION. Run by the build whenever a file there changes or one is added or removed; OUTPUT is
# rewritten only when the table changes.
include(${CMAKE_CURRENT_LIST_DIR}/literal_folder.cmake)
tandrevo_literal_folder(folder_pattern ${FOLDER})
file(GLOB sources ${folder_pattern}/*.cpp)
list(SORT sources)
set(names "")
foreach(source ${sources})
    file(STRINGS ${source} lines REGEX "^${TYPE} [A-Za-z0-9_]+\\(\\)$")
    foreach(line ${lines})
        string(REGEX REPLACE "^.* ([A-Za-z0-9_]+)\\(\\)$" "\\1" name "${line}")
        list(APPEND names ${name})
    endforeach()
endforeach()

set(declarations "")
set(calls "")
foreach(name ${names})
    string(APPEND declarations "${TYPE} ${name}();\n")
    string(APPEND calls "        ${name}(),\n")
endforeach()
get_filename_component(folder_name ${FOLDER} NAME)
file(CONFIGURE OUTPUT ${OUTPUT} @ONLY CONTENT "// Made by the build from the sources of src/${folder_name}.
#include \"${HEADER}\"

namespace ${NAMESPACE} {

${declarations}
std::vector<${TYPE}> ${FUNCTION}()
{
    return {
${calls}    };
}

} // namespace ${NAMESPACE}
")
