# A real OpenSSH sshd for the SFTP tests, under a CTest fixture like the FTP
# servers: started by tools/ssh-server/start-sshd.sh on a free loopback
# port with its state in a temp folder of this build folder. Its tests take
# turns (RESOURCE_LOCK): one of them stops the server's connections
# mid-transfer. Label ftp-server, with the FTP servers; every name starts
# with "sftp" (ctest -R ^sftp).
include(${CMAKE_CURRENT_LIST_DIR}/FtpServers.cmake)
tagloom2_ftp_state_dir(sshd TAGLOOM2_SSHD_STATE)

function(tagloom2_add_sshd_fixture)
  get_property(done GLOBAL PROPERTY TAGLOOM2_SSHD_FIXTURE)
  if(done)
    return()
  endif()
  set_property(GLOBAL PROPERTY TAGLOOM2_SSHD_FIXTURE ON)
  add_test(NAME sftp_server_start
           COMMAND bash ${CMAKE_SOURCE_DIR}/tools/ssh-server/start-sshd.sh ${TAGLOOM2_SSHD_STATE})
  add_test(NAME sftp_server_stop COMMAND bash ${TAGLOOM2_FTP_TOOLS}/stop.sh ${TAGLOOM2_SSHD_STATE})
  set_tests_properties(sftp_server_start PROPERTIES FIXTURES_SETUP sshd LABELS ftp-server TIMEOUT 120)
  set_tests_properties(sftp_server_stop PROPERTIES FIXTURES_CLEANUP sshd LABELS ftp-server TIMEOUT 60)
endfunction()

# tagloom2_add_sftp_server_tests(<target> <sources...>)
function(tagloom2_add_sftp_server_tests target)
  tagloom2_add_sshd_fixture()
  add_executable(${target} ${ARGN} ${CMAKE_SOURCE_DIR}/tests/support/ssh/SshServerState.cpp)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE tagloom2_test_support GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE TAGLOOM2_SSHD_STATE="${TAGLOOM2_SSHD_STATE}")
  if(TARGET tagloom2-ftp)
    add_dependencies(${target} tagloom2-ftp)
  endif()
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    TEST_PREFIX "sftp."
    PROPERTIES LABELS ftp-server FIXTURES_REQUIRED sshd TIMEOUT 300 RESOURCE_LOCK sshd_server
    DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST)
endfunction()
