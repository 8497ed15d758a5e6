# What the install and scripts/make-deb's package take from debian/: the package's fields
# from debian/control, and the releases (version, date, what changed) from debian/changelog,
# so that both ways of making the package say the same.

# A character neither file holds, standing for ";" while lines are CMake list items.
string(ASCII 31 pelmora_semicolon)

# The lines of FILE as a list, each ";" in them held as pelmora_semicolon.
function(pelmora_read_lines out file)
  file(READ ${file} text)
  string(REPLACE ";" "${pelmora_semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Text as XML character data, its ";" given back.
function(pelmora_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "${pelmora_semicolon}" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# pelmora_debian_control(FIELD OUT): the field of the binary package in debian/control, or
# of the source when the binary package has none (Section, Priority, Homepage). A field of
# several lines comes back as they stand, the first line's leading space dropped: Description
# as its summary, a newline and the long description's lines, each led by a space.
function(pelmora_debian_control field out)
  pelmora_read_lines(lines ${CMAKE_SOURCE_DIR}/debian/control)
  set(found FALSE)
  set(value)
  set(in_field FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^#")
      continue()
    elseif(line MATCHES "^[ \t]")
      if(in_field)
        string(APPEND value "\n${line}")
      endif()
    elseif(line MATCHES "^${field}:[ \t]*(.*)$")
      # A later paragraph (the binary package's) takes over from the source's.
      set(value "${CMAKE_MATCH_1}")
      set(found TRUE)
      set(in_field TRUE)
    else()
      set(in_field FALSE)  # another field, or the blank line after a paragraph
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "debian/control has no ${field} field")
  endif()
  string(REPLACE "${pelmora_semicolon}" ";" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The package's own dependencies in debian/control's Depends, on one line, without the
# substitutions debhelper fills in (the shared libraries' are worked out by CPack the same
# way, with dpkg-shlibdeps).
function(pelmora_debian_depends out)
  pelmora_debian_control(Depends depends)
  string(REGEX REPLACE "\\$\\{[^}]*\\}" "" depends "${depends}")
  string(REGEX REPLACE "[ \t\n]+" " " depends "${depends}")
  string(REGEX REPLACE " *, *" "," depends "${depends}")
  string(REGEX REPLACE ",,+" "," depends "${depends}")
  string(REGEX REPLACE "^[ ,]+|[ ,]+$" "" depends "${depends}")
  string(REPLACE "," ", " depends "${depends}")
  set(${out} "${depends}" PARENT_SCOPE)
endfunction()

# pelmora_debian_changelog(VERSION DATE RELEASES): debian/changelog's newest version and
# its date (YYYY-MM-DD), and every entry as AppStream <release> elements, newest first, each
# with its items as a list.
function(pelmora_debian_changelog out_version out_date out_releases)
  pelmora_read_lines(lines ${CMAKE_SOURCE_DIR}/debian/changelog)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(newest_version)
  set(newest_date)
  set(releases)
  set(version)
  set(items)
  set(item)
  foreach(line IN LISTS lines)
    if(line MATCHES "^pelmora \\(([^)]+)\\)")
      set(version "${CMAKE_MATCH_1}")
      set(items)
      set(item)
    elseif(line MATCHES "^  \\* (.*)$")
      if(item)
        pelmora_xml_text(item "${item}")
        string(APPEND items "          <li>${item}</li>\n")
      endif()
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)$" AND item)
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      set(day ${CMAKE_MATCH_1})
      set(month_name ${CMAKE_MATCH_2})
      set(year ${CMAKE_MATCH_3})
      list(FIND months ${month_name} month)
      if(month EQUAL -1 OR NOT version)
        message(FATAL_ERROR "debian/changelog: cannot read the entry's end: ${line}")
      endif()
      math(EXPR month "${month} + 1")
      if(month LESS 10)
        set(month 0${month})
      endif()
      math(EXPR day "${day}")
      if(day LESS 10)
        set(day 0${day})
      endif()
      set(date ${year}-${month}-${day})
      if(item)
        pelmora_xml_text(item "${item}")
        string(APPEND items "          <li>${item}</li>\n")
      endif()
      string(APPEND releases "    <release version=\"${version}\" date=\"${date}\">\n"
             "      <description>\n        <ul>\n${items}        </ul>\n"
             "      </description>\n    </release>\n")
      if(NOT newest_version)
        set(newest_version ${version})
        set(newest_date ${date})
      endif()
      set(version)
      set(item)
    endif()
  endforeach()
  if(NOT newest_version)
    message(FATAL_ERROR "debian/changelog has no entry")
  endif()
  set(${out_version} ${newest_version} PARENT_SCOPE)
  set(${out_date} ${newest_date} PARENT_SCOPE)
  set(${out_releases} "${releases}" PARENT_SCOPE)
endfunction()
