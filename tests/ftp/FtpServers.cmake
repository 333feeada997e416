# Real FTP servers for the ftp-server tests. Each server runs under a CTest
# fixture (start and stop tests) on a free loopback port, with its state in a
# temp folder of its own per build folder, so parallel runs never collide.
# A server that fails to start fails its start test, and CTest then fails
# every test that requires it.
# pure-ftpd listens on the IPv6 loopback; the -tls servers require explicit
# FTPS with a certificate the start script makes.
set(TAGLOOM2_FTP_SERVERS pyftpdlib vsftpd pure-ftpd vsftpd-tls pyftpdlib-tls)
string(MD5 _tagloom2_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_tagloom2_build_hash}" 0 8 _tagloom2_build_hash)
if(DEFINED ENV{TMPDIR})
  set(_tagloom2_tmp "$ENV{TMPDIR}")
else()
  set(_tagloom2_tmp "/tmp")
endif()
set(TAGLOOM2_FTP_TOOLS ${CMAKE_SOURCE_DIR}/tools/ftp-servers)

function(tagloom2_ftp_state_dir server out)
  set(${out} "${_tagloom2_tmp}/tagloom2-ftp-${_tagloom2_build_hash}-${server}" PARENT_SCOPE)
endfunction()

function(tagloom2_add_ftp_server_fixtures)
  foreach(server IN LISTS TAGLOOM2_FTP_SERVERS)
    tagloom2_ftp_state_dir(${server} state)
    add_test(NAME ftp_server_start_${server}
             COMMAND bash ${TAGLOOM2_FTP_TOOLS}/start-${server}.sh ${state} ${CMAKE_BINARY_DIR})
    add_test(NAME ftp_server_stop_${server}
             COMMAND bash ${TAGLOOM2_FTP_TOOLS}/stop.sh ${state})
    set_tests_properties(ftp_server_start_${server} PROPERTIES
      FIXTURES_SETUP ftp_${server} LABELS ftp-server TIMEOUT 120)
    set_tests_properties(ftp_server_stop_${server} PROPERTIES
      FIXTURES_CLEANUP ftp_${server} LABELS ftp-server TIMEOUT 60)
  endforeach()
endfunction()

# Tests of one server take turns (RESOURCE_LOCK): pyftpdlib, a single-threaded
# server, now and then let a data connection of one session stall for the
# whole time-out while another session was busy.
# One test executable per server from the same sources:
#   tagloom2_add_ftp_server_tests(<prefix> <sources...>)
# gives <prefix>_<server> for every server, label ftp-server. The sources are
# compiled once (<prefix>_objects); only the file that names the server and
# its state folder is compiled per server.
function(tagloom2_add_ftp_server_tests prefix)
  add_library(${prefix}_objects OBJECT ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/ftp/ScriptedFtpServer.cpp)
  target_link_libraries(${prefix}_objects PUBLIC tagloom2_test_support GTest::gtest)
  target_compile_definitions(${prefix}_objects PRIVATE TAGLOOM2_FTP_TOOLS="${TAGLOOM2_FTP_TOOLS}")
  foreach(server IN LISTS TAGLOOM2_FTP_SERVERS)
    set(target ${prefix}_${server})
    tagloom2_ftp_state_dir(${server} state)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/support/ftp/FtpServerState.cpp)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${prefix}_objects tagloom2_test_support GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      TAGLOOM2_FTP_STATE="${state}" TAGLOOM2_FTP_SERVER="${server}")
    add_dependencies(${target} setting_files)
    if(TARGET tagloom2-ftp)
      add_dependencies(${target} tagloom2-ftp)
    endif()
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      TEST_PREFIX "${server}."
      PROPERTIES LABELS ftp-server FIXTURES_REQUIRED ftp_${server} TIMEOUT 300
                 RESOURCE_LOCK ftp_server_${server}
      DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  endforeach()
endfunction()

# The FTP page's widgets against the plain and the TLS servers (an FTPS
# account there), on the offscreen platform:
# tagloom2_add_ftp_page_server_tests(<prefix> <sources...>) gives
# <prefix>_<server> for pyftpdlib, vsftpd and their -tls forms, label ftp-server.
function(tagloom2_add_ftp_page_server_tests prefix)
  add_library(${prefix}_objects OBJECT ${ARGN})
  set_target_properties(${prefix}_objects PROPERTIES AUTOMOC ON)
  target_link_libraries(${prefix}_objects PUBLIC tagloom2_test_support_ui)
  target_compile_definitions(${prefix}_objects PRIVATE TAGLOOM2_FTP_TOOLS="${TAGLOOM2_FTP_TOOLS}")
  foreach(server IN ITEMS pyftpdlib vsftpd pyftpdlib-tls vsftpd-tls)
    set(target ${prefix}_${server})
    tagloom2_ftp_state_dir(${server} state)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/tests/support/ftp/FtpServerState.cpp)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${prefix}_objects tagloom2_test_support_ui)
    target_compile_definitions(${target} PRIVATE
      TAGLOOM2_FTP_STATE="${state}" TAGLOOM2_FTP_SERVER="${server}")
    add_dependencies(${target} setting_files)
    # Tests that start and stop a pyftpdlib of their own need no fixture
    # server: they run once, with the pyftpdlib executable.
    if(server STREQUAL "pyftpdlib")
      set(filter "-FtpPageTrust.*")
    elseif(server MATCHES "-tls$")
      set(filter "-*.AServerThatStops*:*.WhileABatchRuns*:*.ClosingThePageDuringATransfer*")
    else()
      # The certificate questions need a TLS server.
      set(filter "-*.AServerThatStops*:*.WhileABatchRuns*:*.ClosingThePageDuringATransfer*:FtpPageTrust.*")
    endif()
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      TEST_PREFIX "${server}."
      TEST_FILTER "${filter}"
      PROPERTIES LABELS ftp-server FIXTURES_REQUIRED ftp_${server} TIMEOUT 300
                 RESOURCE_LOCK ftp_server_${server} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
  endforeach()
endfunction()
