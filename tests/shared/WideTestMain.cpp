// The entry point of the Windows test programs: the wide command line, as the programs under test
// take theirs (wmain, with mingw's -municode).
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
