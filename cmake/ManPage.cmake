# Writes the program's manual page from its --help text, which the command
# table composes, so the page always describes the options the program takes:
#   cmake -DPROGRAM=<program> -DVERSION=<version> -DOUTPUT=<file.1> -P ManPage.cmake
execute_process(COMMAND ${PROGRAM} --help
                OUTPUT_VARIABLE help
                # The modes need no display; nothing of the user's is touched by --help.
                COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(name ${PROGRAM} NAME_WE)

# Groff reads a backslash as an escape and a line that starts with "." or
# "'" as a request: each is written so it prints as it is.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
# The first line is the usage, the next the summary, the rest the description.
# (string(FIND) and SUBSTRING: a REGEX REPLACE would match "^" again after each match.)
function(take_line text line rest)
    string(FIND "${text}" "\n" end)
    string(SUBSTRING "${text}" 0 ${end} first)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${text}" ${next} -1 others)
    set(${line} "${first}" PARENT_SCOPE)
    set(${rest} "${others}" PARENT_SCOPE)
endfunction()
take_line("${help}" usage rest)
take_line("${rest}" summary rest)
string(REPLACE "Usage: " "" usage "${usage}")
string(REGEX REPLACE "\\.$" "" summary "${summary}")
string(STRIP "${rest}" rest)

file(WRITE ${OUTPUT}
".TH ${name} 1 \"\" \"${name} ${VERSION}\" \"User Commands\"
.SH NAME
${name} \\- ${summary}
.SH SYNOPSIS
.nf
${usage}
.fi
.SH DESCRIPTION
.nf
${rest}
.fi
")
