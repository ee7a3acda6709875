# Writes SITE/sw.js from TEMPLATE with a version made of the site's files, so that every build
# that changes the site makes browsers replace their stored copy.
set(parts "")
foreach(name index.html breakbank.js breakbank.wasm breakbank.data manifest.webmanifest icon.svg)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND parts "${hash}")
endforeach()
file(READ "${TEMPLATE}" text)
string(SHA256 version "${parts}${text}")
string(SUBSTRING "${version}" 0 16 version)
string(REPLACE "@SITE_VERSION@" "${version}" text "${text}")
file(WRITE "${SITE}/sw.js.new" "${text}")
file(RENAME "${SITE}/sw.js.new" "${SITE}/sw.js")
