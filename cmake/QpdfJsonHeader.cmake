# qpdf 11's JSON.hh defines the nested JSON_array, whose std::vector<JSON> member is destroyed in its
# inline destructor, inside class JSON, while JSON is still incomplete. In C++20 the vector's
# destructor is constexpr, and clang (unlike GCC) instantiates it right there and rejects the header;
# later qpdf releases declare JSON_array inside the class and define it after it. For clang, a copy of
# the installed header with that same move is put ahead of the system's in the include path: the
# class's layout and every name stay as the library was built with. A header without the pattern (a
# qpdf that has the fix) is left alone.
function(inkwarden_qpdf_json_header_for_clang)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  pkg_get_variable(qpdf_include_dir libqpdf includedir)
  set(installed "${qpdf_include_dir}/qpdf/JSON.hh")
  if(NOT EXISTS "${installed}")
    return()
  endif()
  file(READ "${installed}" text)
  set(head "    struct JSON_array: public JSON_value\n")
  string(FIND "${text}" "${head}" start)
  string(FIND "${text}" "#endif // JSON_HH" tail REVERSE)
  if(start EQUAL -1 OR tail EQUAL -1)
    return()
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "    };\n" close)
  if(close EQUAL -1)
    return()
  endif()
  math(EXPR length "${close} + 7")
  string(SUBSTRING "${rest}" 0 ${length} block)
  string(SUBSTRING "${text}" 0 ${start} before)
  math(EXPR after_start "${start} + ${length}")
  math(EXPR after_length "${tail} - ${after_start}")
  string(SUBSTRING "${text}" ${after_start} ${after_length} between)
  string(SUBSTRING "${text}" ${tail} -1 ending)
  # The block, four spaces in, becomes a definition at namespace scope.
  string(REPLACE "\n    " "\n" block "\n${block}")
  string(REPLACE "struct JSON_array: public JSON_value" "struct JSON::JSON_array: public JSON::JSON_value"
    block "${block}")
  set(folder "${CMAKE_BINARY_DIR}/qpdf-json-header")
  file(WRITE "${folder}/qpdf/JSON.hh"
    "${before}    struct JSON_array;\n${between}${block}\n${ending}")
  include_directories(BEFORE SYSTEM "${folder}")
endfunction()
