# Run at install time: writes the desktop entry with the installed program's
# full path, so that the entry starts Tolvi whether or not the prefix's bin/
# is on the search path. Variables: IN (the template), OUT (the entry to
# write), PROGRAM (the installed program's path).
#
# In the Exec key the path stands in double quotes; inside them the quoting
# rule escapes " ` $ and \ with a backslash, and the string rule then doubles
# every backslash. A % is written %%.
set(path "${PROGRAM}")
string(REPLACE "\\" "\\\\\\\\" path "${path}")
foreach(ch "\"" "`" "$")
  string(REPLACE "${ch}" "\\\\${ch}" path "${path}")
endforeach()
string(REPLACE "%" "%%" path "${path}")
set(TOLVI_DESKTOP_EXEC "\"${path}\"")
configure_file("${IN}" "${OUT}" @ONLY)
