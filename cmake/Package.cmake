# `cpack -G DEB` in a build folder makes a Debian package of what `cmake --install` installs;
# the dependencies come from the programs' shared libraries (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR Brackenby)
set(CPACK_PACKAGE_CONTACT "Veltrane developers <veltrane@brackenby.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep a web site on an FTP server in step with its master copy")
set(CPACK_PACKAGE_DESCRIPTION "Veltrane compares a local master folder with a host folder on an
FTP server, folder by folder, and uploads, downloads, deletes, creates
folders and sets permissions until the host mirrors the local folder.
veltrane-sync runs the same transfer without a display.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian wants a copyright file and a compressed changelog in the package's doc folder.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/veltrane)
set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/package/changelog > ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/package/changelog)
add_custom_target(package_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright ${changelog} DESTINATION ${doc_dir})
include(CPack)
