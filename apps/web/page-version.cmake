# Writes PAGE/index.html from SOURCE/index.html with @GF_PAGE_VERSION@
# replaced by the build's version: the first 12 digits of a SHA-256 over the
# module's files and the host object in PAGE and the page's script in SOURCE.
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
configure_file("${SOURCE}/index.html" "${PAGE}/index.html" @ONLY)
