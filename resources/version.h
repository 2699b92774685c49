// Version information shared by the .rc files of both programs.
#pragma once

#define TYVO_VERSION_BINARY 1, 5, 0, 0
#define TYVO_VERSION_TEXT "1.5.0.0"
#define TYVO_COMPANY "Quenby Software"
#define TYVO_PRODUCT "Tyvo To-do List"
#define TYVO_COPYRIGHT "Copyright (C) Quenby Software"
