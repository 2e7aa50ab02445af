# Writes OUT, a header that names today's date as TOLVI_BUILD_DATE
# ("DD-MM-YYYY"), but only when the date has changed, so that a build on the
# same day recompiles nothing. SOURCE_DATE_EPOCH, when set, fixes the date.
string(TIMESTAMP day "%d-%m-%Y")
file(CONFIGURE OUTPUT "${OUT}"
     CONTENT "#pragma once\n#define TOLVI_BUILD_DATE \"${day}\"\n")
