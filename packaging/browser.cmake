# The browser extension and its native messaging host, where Debian's browsers look for them (as
# Debian's webext-* packages install theirs):
#   share/chromium/extensions/corvelle                   loaded by Debian's chromium wrapper
#   share/mozilla/extensions/{Firefox's id}/<our id>     Firefox's extension folder, a link to it
#   /etc/chromium/native-messaging-hosts/<host>.json     under <prefix>/etc for other prefixes
#   lib/mozilla/native-messaging-hosts/<host>.json
# The host manifests name the installed host by its absolute path, which is known only when
# installing (cmake --install --prefix, or the package's /usr): they are written then.

install(TARGETS corvelle-browser-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(extension_folder ${CMAKE_INSTALL_DATADIR}/chromium/extensions/corvelle)
install(FILES
        ${PROJECT_SOURCE_DIR}/extension/manifest.json
        ${PROJECT_SOURCE_DIR}/extension/background.js
        ${PROJECT_SOURCE_DIR}/extension/content.js
        ${PROJECT_SOURCE_DIR}/extension/popup.html
        ${PROJECT_SOURCE_DIR}/extension/popup.css
        ${PROJECT_SOURCE_DIR}/extension/popup.js
        DESTINATION ${extension_folder})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/48x48/${CORVELLE_APP_ID}.png
        DESTINATION ${extension_folder} RENAME corvelle.png)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/icons/128x128/${CORVELLE_APP_ID}.png
        DESTINATION ${extension_folder} RENAME corvelle-128.png)

set(firefox_application "{ec8030f7-c20a-464f-9b0e-13a3a9e97384}")
install(CODE "
    set(CORVELLE_APP_ID ${CORVELLE_APP_ID})
    set(CORVELLE_CHROMIUM_EXTENSION ${CORVELLE_CHROMIUM_EXTENSION})
    set(CORVELLE_FIREFOX_EXTENSION ${CORVELLE_FIREFOX_EXTENSION})
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(CORVELLE_HOST \"\${prefix}/${CMAKE_INSTALL_BINDIR}/corvelle-browser-host\")
    if(prefix STREQUAL \"/usr\")
        set(etc /etc)
    else()
        set(etc \"\${prefix}/etc\")
    endif()
    foreach(browser chromium firefox)
        configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/\${browser}-host.json.in\"
                       \"${CMAKE_CURRENT_BINARY_DIR}/\${browser}/${CORVELLE_APP_ID}.json\" @ONLY)
    endforeach()
    file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/chromium/${CORVELLE_APP_ID}.json\"
         DESTINATION \"\${etc}/chromium/native-messaging-hosts\")
    file(INSTALL \"${CMAKE_CURRENT_BINARY_DIR}/firefox/${CORVELLE_APP_ID}.json\"
         DESTINATION \"\${prefix}/lib/mozilla/native-messaging-hosts\")
    set(firefox_extensions \"\$ENV{DESTDIR}\${prefix}/${CMAKE_INSTALL_DATADIR}/mozilla/extensions/${firefox_application}\")
    file(MAKE_DIRECTORY \"\${firefox_extensions}\")
    file(CREATE_LINK \"../../../chromium/extensions/corvelle\"
         \"\${firefox_extensions}/${CORVELLE_FIREFOX_EXTENSION}\" SYMBOLIC)
    message(STATUS \"Installing: \${firefox_extensions}/${CORVELLE_FIREFOX_EXTENSION}\")
")
