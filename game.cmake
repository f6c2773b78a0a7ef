# The connectivity probe's HTTP client. The flags must match the ones the library was built with.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(propwash_game PUBLIC PkgConfig::CPP_HTTPLIB)
