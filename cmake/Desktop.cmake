# What the desktop gets from an install: the program's entry, which opens and
# prints report files, their MIME type, and the icons of both in the theme's
# sizes, drawn at build time from the pictures the program shows.

set(PARLOWEN_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(parlowen_render_icon cmake/RenderIcon.cpp)
target_link_libraries(parlowen_render_icon PRIVATE Qt6::Gui)

set(icons ${PROJECT_BINARY_DIR}/icons)
set(pngs)
foreach(icon "icon300.svg;apps/parlowen" "icon301.svg;mimetypes/application-x-parlowen-report")
  list(GET icon 0 picture)
  list(GET icon 1 name)
  set(outputs)
  foreach(size IN LISTS PARLOWEN_ICON_SIZES)
    list(APPEND outputs ${icons}/${size}x${size}/${name}.png)
  endforeach()
  add_custom_command(OUTPUT ${outputs}
                     COMMAND parlowen_render_icon ${PROJECT_SOURCE_DIR}/resources/bitmaps/${picture} ${icons}
                             ${name} ${PARLOWEN_ICON_SIZES}
                     DEPENDS parlowen_render_icon ${PROJECT_SOURCE_DIR}/resources/bitmaps/${picture}
                     COMMENT "Drawing ${name} in the icon sizes")
  list(APPEND pngs ${outputs})
  get_filename_component(context ${name} DIRECTORY)
  get_filename_component(base ${name} NAME)
  install(FILES resources/bitmaps/${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context}
          RENAME ${base}.svg)
endforeach()
add_custom_target(parlowen_icons ALL DEPENDS ${pngs})
install(DIRECTORY ${icons}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(FILES resources/parlowen.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/parlowen-report.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME parlowen.xml)
# The install's prefix is known only when it runs (cmake --install --prefix).
install(CODE "set(PARLOWEN_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
set(PARLOWEN_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT cmake/DesktopInstall.cmake)
