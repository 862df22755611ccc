#pragma once

// The program's name and version as its messages, window titles and file names spell them. They
// are macros so a message can be one string literal put together at compile time: "No "
// VARDEL_TITLE " record selected." stays a literal wherever a literal is needed.
#define VARDEL_NAME "Vardel(c)"
#define VARDEL_VERSION "v5.00"
#define VARDEL_TITLE VARDEL_NAME " " VARDEL_VERSION
