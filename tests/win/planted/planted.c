/* A library that is not the system's, put beside the test program as a planted file would be. */
__declspec(dllexport) int PlantedLibrary(void) {
    return 1;
}
