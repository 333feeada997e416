/*
 * Program entry point: passes argc and argv unchanged to RunTagloom2 and returns its exit code.
 */
#include "app/ui/ProgramMain.h"

int main(int argc, char** argv)
{
    return RunTagloom2(argc, argv);
}
