# Writes the print font's licence file from the machine-readable Debian copyright file of the
# font package: the copyright lines and the licence text of its "Files: *" paragraph.
#   cmake -DINPUT=/usr/share/doc/fonts-liberation2/copyright -DOUTPUT=OFL.TXT -P font_licence.cmake
file(READ "${INPUT}" copyright)
string(FIND "${copyright}" "\nFiles: *\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${INPUT}: no \"Files: *\" paragraph")
endif()
string(SUBSTRING "${copyright}" ${start} -1 paragraph)
string(SUBSTRING "${paragraph}" 10 -1 paragraph)
string(FIND "${paragraph}" "\n\n" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${paragraph}" 0 ${end} paragraph)
endif()

# Continuation lines begin with a blank; " ." stands for an empty line.
string(REPLACE "\n .\n" "\n\n" paragraph "${paragraph}")
string(REPLACE "\n .\n" "\n\n" paragraph "${paragraph}")
string(REGEX REPLACE "\n \\.$" "\n" paragraph "${paragraph}")
string(REGEX REPLACE "\nLicense: [^\n]*\n" "\n\n" paragraph "${paragraph}")
string(REGEX REPLACE "^Copyright:[^\n]*\n" "" paragraph "${paragraph}")
string(REGEX REPLACE "\n " "\n" paragraph "${paragraph}")
string(REGEX REPLACE "^ " "" paragraph "${paragraph}")

file(WRITE "${OUTPUT}"
  "QUOR druckt mit der Schrift Liberation Mono, die in das Programm eingebaut ist.\n"
  "QUOR prints with the font Liberation Mono, which is built into the program.\n\n"
  "${paragraph}\n")
