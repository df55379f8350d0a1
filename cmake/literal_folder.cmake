# file(GLOB) reads the whole of its pattern as one, folders too: under a checkout in "Praxis [2]"
# the brackets would match a "2" alone and find nothing. Sets variable to folder as a pattern
# that matches that folder only, each of the pattern's signs in a class of its own ("[[]" is a
# "["), for a glob's pattern to begin with.
function(tandrevo_literal_folder variable folder)
    string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${folder}")
    set(${variable} "${pattern}" PARENT_SCOPE)
endfunction()
