# The files that make VEXA an installed X application, and their install rules:
# the generated fallback resources, the manual pages, the icons, the desktop
# entry and the app-defaults file. Included last, when every target exists.
include(GNUInstallDirs)

set(VEXA_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(VEXA_APP_DEFAULTS ${CMAKE_CURRENT_SOURCE_DIR}/data/vexa.ad)
set(VEXA_DESKTOP_FILE ${CMAKE_CURRENT_SOURCE_DIR}/data/vexa.desktop)
set(VEXA_ICON_XBM ${CMAKE_CURRENT_SOURCE_DIR}/ui/icon.xbm)
# Below the prefix unless given: Debian's Xt looks in /etc/X11/app-defaults,
# and the Debian package puts the file there.
set(VEXA_APP_DEFAULTS_DIR ${CMAKE_INSTALL_DATADIR}/X11/app-defaults CACHE STRING
    "Where the app-defaults file is installed (relative to the prefix, or absolute)")
if(IS_ABSOLUTE ${VEXA_APP_DEFAULTS_DIR})
    set(VEXA_APP_DEFAULTS_FULL_DIR ${VEXA_APP_DEFAULTS_DIR})
else()
    set(VEXA_APP_DEFAULTS_FULL_DIR ${CMAKE_INSTALL_PREFIX}/${VEXA_APP_DEFAULTS_DIR})
endif()

# Build-time tools; never installed.
add_executable(gen_fallback tools/gen_fallback.cpp)
add_executable(gen_manpage tools/gen_manpage.cpp)
target_link_libraries(gen_manpage PRIVATE vexacore vexagenerated)
add_executable(gen_icons tools/gen_icons.cpp)
target_include_directories(gen_icons PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The fallback resources, from the app-defaults file.
add_custom_command(OUTPUT ${VEXA_GENERATED}/fallback_resources.h
    COMMAND gen_fallback ${VEXA_APP_DEFAULTS} ${VEXA_GENERATED}/fallback_resources.h
    DEPENDS gen_fallback ${VEXA_APP_DEFAULTS}
    COMMENT "Generating the fallback resources from data/vexa.ad")

# The manual pages, with the commands of the command table. gen_manpage writes
# the date: the build's, or SOURCE_DATE_EPOCH's for a reproducible build.
set(VEXA_MAN_PAGES)
foreach(page vexa vexa-cli)
    add_custom_command(OUTPUT ${VEXA_GENERATED}/man/${page}.1
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXA_GENERATED}/man
        COMMAND gen_manpage ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1.in ${VEXA_GENERATED}/man/${page}.1
            APPDEFAULTS_PATH=${VEXA_APP_DEFAULTS_FULL_DIR}/vexa
            DESKTOP_PATH=${CMAKE_INSTALL_FULL_DATADIR}/applications/vexa.desktop
        DEPENDS gen_manpage ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}.1.in
        COMMENT "Generating the manual page ${page}.1")
    list(APPEND VEXA_MAN_PAGES ${VEXA_GENERATED}/man/${page}.1)
endforeach()

# The icons, from the window's icon bitmap.
set(VEXA_ICONS vexa.svg vexa-64.png vexa-48.png vexa.xpm)
list(TRANSFORM VEXA_ICONS PREPEND ${VEXA_GENERATED}/icons/ OUTPUT_VARIABLE VEXA_ICON_FILES)
add_custom_command(OUTPUT ${VEXA_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXA_GENERATED}/icons
    COMMAND gen_icons ${VEXA_ICON_XBM} ${VEXA_GENERATED}/icons
    DEPENDS gen_icons ${VEXA_ICON_XBM}
    COMMENT "Drawing the icons from ui/icon.xbm")

add_custom_target(vexa-files ALL DEPENDS
    ${VEXA_GENERATED}/fallback_resources.h ${VEXA_MAN_PAGES} ${VEXA_ICON_FILES})
if(TARGET vexa)
    add_dependencies(vexa vexa-files)
endif()

install(TARGETS vexa-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vexa)
    install(TARGETS vexa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${VEXA_APP_DEFAULTS} DESTINATION ${VEXA_APP_DEFAULTS_DIR} RENAME vexa)
install(FILES ${VEXA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VEXA_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(VEXA_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${VEXA_GENERATED}/icons/vexa.svg DESTINATION ${VEXA_ICON_DIR}/scalable/apps)
install(FILES ${VEXA_GENERATED}/icons/vexa-64.png DESTINATION ${VEXA_ICON_DIR}/64x64/apps
    RENAME vexa.png)
install(FILES ${VEXA_GENERATED}/icons/vexa-48.png DESTINATION ${VEXA_ICON_DIR}/48x48/apps
    RENAME vexa.png)
# Window managers that take no icon theme look for XPMs here.
install(FILES ${VEXA_GENERATED}/icons/vexa.xpm DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
