// gtest main for the keyring tests: the session bus is the private one the
// fixture (tools/keyring/start-keyring.sh) started, named in its state
// folder; one QCoreApplication for QtKeychain's D-Bus calls. A keyring that
// did not start fails every test.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

std::string g_keyringError;

int main(int argc, char** argv)
{
    std::ifstream address(std::string(TAGLOOM2_KEYRING_STATE) + "/address");
    std::string bus;
    if (!std::getline(address, bus) || bus.empty())
        g_keyringError = "the test keyring is not running (no " TAGLOOM2_KEYRING_STATE "/address)";
    else
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
