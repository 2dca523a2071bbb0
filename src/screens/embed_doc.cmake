# Writes OUTPUT, a C++ source that holds the bytes of INPUT as the copy of the
# instructions built into the program. Run at build time:
#   cmake -DINPUT=KORVALDO.DOC -DOUTPUT=builtin_doc.cpp -P embed_doc.cmake
# The output is rewritten only when its text changes.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line, each as 0xNN.
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
       "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.new"
"// Generated at build time from data/KORVALDO.DOC; do not edit.
#include \"screens/instructions.h\"

namespace korvaldo::screens {

namespace {
// The bytes of the file, and a 0 so that an empty file still makes an array.
constexpr unsigned char kBytes[] = {
${bytes}0};
}  // namespace

std::string_view BuiltInDoc() {
  return {reinterpret_cast<const char*>(kBytes), ${size}};
}

}  // namespace korvaldo::screens
")
configure_file("${OUTPUT}.new" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.new")
