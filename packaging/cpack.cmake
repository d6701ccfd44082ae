# The .deb that scripts/package.sh builds. Its library dependencies come from dpkg-shlibdeps, so
# they name the Qt and SQLite packages the binaries were really linked against.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pwcrv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Corvane)
set(CPACK_PACKAGE_CONTACT "Paywick maintainers <paywick@corvane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "post electronic rent and payments to the Rentmoor ledgers")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Paywick works inside the Rentmoor property-management ledger file. It imports\n"
    "the payment service's report of rent paid electronically and posts it to the\n"
    "ledgers, writes ACH and card payment batches for owners and vendors and posts\n"
    "the processor's answers back, and writes the enrolment files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# Only the programs and their desktop files: the libraries are static and the tests stay behind.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
