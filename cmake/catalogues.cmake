# The languages' compiled catalogues: every po/<language>.po made into
# <build>/locale/<language>/LC_MESSAGES/farmgame.mo with msgfmt (Debian's
# gettext), beside the program, where the window and `farmgame check` look
# for them (src/app/session/language_choice.h). Installed below the game's
# data and packed into the page's data as /game/locale. Without msgfmt the
# game builds and is shown in English.
find_program(FARM_MSGFMT msgfmt)
file(GLOB FARM_PO_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/po/*.po)
set(FARM_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(FARM_CATALOGUES "")
if(FARM_MSGFMT)
  foreach(po ${FARM_PO_FILES})
    get_filename_component(language ${po} NAME_WE)
    # NAME_WE stops at the first dot; a language name has none ("en@pseudo").
    set(mo ${FARM_LOCALE_DIR}/${language}/LC_MESSAGES/farmgame.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${FARM_LOCALE_DIR}/${language}/LC_MESSAGES
      COMMAND ${FARM_MSGFMT} --check -o ${mo} ${po}
      DEPENDS ${po}
      COMMENT "Compiling the ${language} catalogue"
      VERBATIM)
    list(APPEND FARM_CATALOGUES ${mo})
  endforeach()
else()
  message(WARNING "msgfmt (gettext) not found: the game is built in English only")
endif()
add_custom_target(farm_catalogues ALL DEPENDS ${FARM_CATALOGUES})
