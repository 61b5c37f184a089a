# Runs at install time, after the entry is in place. A launcher starts the
# program by the entry's path to it, not by a PATH that a ~/.local or /opt
# prefix is seldom on.

foreach(dir BINDIR DATADIR)
  if(IS_ABSOLUTE "${PARLOWEN_${dir}}")
    set(${dir} "${PARLOWEN_${dir}}")
  else()
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${PARLOWEN_${dir}}")
  endif()
endforeach()

set(program "${BINDIR}/parlowen")
if(NOT program MATCHES "^[A-Za-z0-9/._+-]+$")
  # The entry's quoting: \ " ` $ escaped inside the quotes, and the entry's
  # own string escape doubling each backslash; % is the field-code sign.
  string(REPLACE "\\" "\\\\\\\\" program "${program}")
  string(REPLACE "\"" "\\\\\"" program "${program}")
  string(REPLACE "`" "\\\\`" program "${program}")
  string(REPLACE "$" "\\\\$" program "${program}")
  string(REPLACE "%" "%%" program "${program}")
  set(program "\"${program}\"")
endif()
set(entry "$ENV{DESTDIR}${DATADIR}/applications/parlowen.desktop")
file(READ "${entry}" text)
string(REPLACE "\nExec=parlowen " "\nExec=${program} " text "${text}")
file(WRITE "${entry}" "${text}")

# A staged install (DESTDIR) leaves the caches to the package's own triggers.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(UPDATE_DESKTOP_DATABASE update-desktop-database)
  if(UPDATE_DESKTOP_DATABASE)
    execute_process(COMMAND ${UPDATE_DESKTOP_DATABASE} -q "${DATADIR}/applications")
  endif()
  find_program(UPDATE_MIME_DATABASE update-mime-database)
  if(UPDATE_MIME_DATABASE)
    execute_process(COMMAND ${UPDATE_MIME_DATABASE} "${DATADIR}/mime")
  endif()
endif()
