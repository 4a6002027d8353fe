# Writes PAGE/index.html and PAGE/page.js from SOURCE with @GF_PAGE_VERSION@
# replaced by the build's version: the first 12 digits of a SHA-256 over the
# module's files and the host object in PAGE and the page's script in SOURCE;
# page.js also gets the sizes of the files it fetches (@GF_WASM_BYTES@,
# @GF_DATA_BYTES@), the total of its progress bar.
# Usage: cmake -DPAGE=... -DSOURCE=... -P page-version.cmake
set(sums "")
foreach(f ${PAGE}/glimmerfall.js ${PAGE}/glimmerfall.wasm ${PAGE}/glimmerfall.data ${SOURCE}/page.js
          ${PAGE}/host.js)
  file(SHA256 "${f}" sum)
  get_filename_component(name "${f}" NAME)
  string(APPEND sums "${name} ${sum}\n")
endforeach()
string(SHA256 version "${sums}")
string(SUBSTRING "${version}" 0 12 GF_PAGE_VERSION)
file(SIZE "${PAGE}/glimmerfall.wasm" GF_WASM_BYTES)
file(SIZE "${PAGE}/glimmerfall.data" GF_DATA_BYTES)
configure_file("${SOURCE}/index.html" "${PAGE}/index.html" @ONLY)
configure_file("${SOURCE}/page.js" "${PAGE}/page.js" @ONLY)
