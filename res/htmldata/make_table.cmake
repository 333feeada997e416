# Turns the element, attribute and value lists beside this script into the
# compact table the completion and the checks read (a C++ include).
# cmake -DDATA=<this folder> -DOUT=<file.inc> -P make_table.cmake
file(READ ${DATA}/html-tag-names.js tags_js)
string(REGEX MATCHALL "'[a-z0-9]+'" tags "${tags_js}")
set(out "// Made at build time from res/htmldata; do not edit.\n")
string(APPEND out "constexpr std::string_view kElementNames[] = {\n")
foreach(t IN LISTS tags)
  string(REPLACE "'" "\"" t "${t}")
  string(APPEND out "    ${t},\n")
endforeach()
string(APPEND out "};\n\n")

# Each entry is one element's attributes, blank-separated; "*" holds the
# global ones.
file(READ ${DATA}/html-element-attributes.js attrs_js)
string(REGEX MATCHALL "('\\*'|[a-z0-9]+): \\[[^]]*\\]" entries "${attrs_js}")
string(APPEND out "constexpr ElementAttributes kElementAttributes[] = {\n")
foreach(e IN LISTS entries)
  string(REGEX MATCH "^('\\*'|[a-z0-9]+)" element "${e}")
  string(REPLACE "'" "" element "${element}")
  string(REGEX REPLACE "^[^[]*\\[" "" list "${e}")
  string(REGEX MATCHALL "'[a-z0-9-]+'" names "${list}")
  string(REPLACE "'" "" names "${names}")
  string(REPLACE ";" " " names "${names}")
  string(APPEND out "    {\"${element}\", \"${names}\"},\n")
endforeach()
string(APPEND out "};\n\n")

file(STRINGS ${DATA}/attribute-values.txt lines ENCODING UTF-8)
string(APPEND out "constexpr AttributeValues kAttributeValues[] = {\n")
foreach(l IN LISTS lines)
  if(l MATCHES "^#" OR NOT l MATCHES ":")
    continue()
  endif()
  string(REGEX REPLACE ":.*" "" key "${l}")
  string(REGEX REPLACE "^[^:]*: *" "" values "${l}")
  string(APPEND out "    {\"${key}\", \"${values}\"},\n")
endforeach()
string(APPEND out "};\n")

# Written only when it changes, so that a rerun rebuilds nothing.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL out)
    return()
  endif()
endif()
file(WRITE ${OUT} "${out}")
