# What `cmake --install` puts where, below the prefix: the program in bin/, the driver installer
# in libexec/pexil/ (where the program looks for it, ../libexec/pexil/ from its own folder), and
# the desktop entry with the program's icon where desktop environments look for them.

install(TARGETS Pexil RUNTIME DESTINATION bin)
install(TARGETS installer RUNTIME DESTINATION libexec/pexil)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pexil.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/pexil.svg
        DESTINATION share/icons/hicolor/scalable/apps)
