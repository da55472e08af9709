# The print font's copyright and licence, taken from the machine-readable Debian copyright file
# of the font package (its "Files: *" paragraph), written either as a plain text file or, with
# TEMPLATE, into a Debian copyright file made from that template.
#   cmake -DINPUT=/usr/share/doc/fonts-liberation2/copyright -DOUTPUT=OFL.TXT -P font_licence.cmake
#   cmake -DINPUT=... -DOUTPUT=copyright -DTEMPLATE=copyright.in [-DNAME=VALUE ...] -P ...
# The template sees @FONT_COPYRIGHT@ (continuation lines), @FONT_LICENSE_NAME@ and
# @FONT_LICENSE_TEXT@ (continuation lines) besides the variables given with -D.
file(READ "${INPUT}" copyright)
string(FIND "${copyright}" "\nFiles: *\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${INPUT}: no \"Files: *\" paragraph")
endif()
math(EXPR start "${start} + 10")
string(SUBSTRING "${copyright}" ${start} -1 paragraph)
string(FIND "${paragraph}" "\n\n" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
endif()

# Copyright: first, its lines continued with a blank; then License: name and its text.
if(NOT paragraph MATCHES "^Copyright:[ ]*([^\n]*)\n(( [^\n]*\n)*)License: ([^\n]*)\n(.*)$")
  message(FATAL_ERROR "${INPUT}: the \"Files: *\" paragraph is not Copyright then License")
endif()
set(first_line "${CMAKE_MATCH_1}")
set(FONT_COPYRIGHT "${CMAKE_MATCH_2}")
set(FONT_LICENSE_NAME "${CMAKE_MATCH_4}")
set(FONT_LICENSE_TEXT "${CMAKE_MATCH_5}")
if(NOT first_line STREQUAL "")
  set(FONT_COPYRIGHT " ${first_line}\n${FONT_COPYRIGHT}")
endif()
string(REGEX REPLACE "\n$" "" FONT_COPYRIGHT "${FONT_COPYRIGHT}")
string(REGEX REPLACE "\n$" "" FONT_LICENSE_TEXT "${FONT_LICENSE_TEXT}")

if(DEFINED TEMPLATE)
  configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
  return()
endif()

# Plain text: continuation lines lose their blank, and " ." stands for an empty line.
set(plain "\n${FONT_COPYRIGHT}\n .\n${FONT_LICENSE_TEXT}\n")
string(REPLACE "\n .\n" "\n\n" plain "${plain}")
string(REPLACE "\n .\n" "\n\n" plain "${plain}")
string(REPLACE "\n " "\n" plain "${plain}")
string(SUBSTRING "${plain}" 1 -1 plain)
file(WRITE "${OUTPUT}"
  "QUOR druckt mit der Schrift Liberation Mono, die in das Programm eingebaut ist.\n"
  "QUOR prints with the font Liberation Mono, which is built into the program.\n\n"
  "${plain}")
