# Writes SITE/index.html from TEMPLATE with the sizes of the files that the page loads itself, for
# its progress bar.
set(sizes "")
foreach(name breakbank.wasm breakbank.data breakbank.js)
  file(SIZE "${SITE}/${name}" bytes)
  if(sizes)
    string(APPEND sizes ", ")
  endif()
  string(APPEND sizes "\"${name}\": ${bytes}")
endforeach()
file(READ "${TEMPLATE}" text)
string(REPLACE "@SITE_FILE_BYTES@" "{${sizes}}" text "${text}")
file(WRITE "${SITE}/index.html.new" "${text}")
file(RENAME "${SITE}/index.html.new" "${SITE}/index.html")
