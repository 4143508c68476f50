#pragma once

// What every fuzz target shares: a program folder of its own, message boxes
// answered at once, the end of the program caught, and the file readers run
// on the fuzzer's bytes.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzz {

// Once per process: the program folder, the seams and an application object.
void prepare();

// Writes the bytes as the named file of the program folder, with the shared
// state as at a start, then runs the reader. An end of the program is a normal
// outcome of a bad file.
void lit_fichier(const char* nom, const uint8_t* data, size_t size, const std::function<void()>& lecture);

// The bytes as the text a box or a report file holds (UTF-8, invalid bytes replaced).
QString texte(const uint8_t* data, size_t size);

// A property that does not hold: the input is kept as a crash.
[[noreturn]] void faute(const QString& quoi);

// The program folder of this process.
QString dossier();

}  // namespace fuzz

// A target that reads one file of the program folder: one line per reader.
#define VELMORA_FUZZ_FICHIER(nom, lecture)                                  \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                      \
    {                                                                       \
        fuzz::prepare();                                                    \
        return 0;                                                           \
    }                                                                       \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) \
    {                                                                       \
        fuzz::lit_fichier(nom, data, size, lecture);                        \
        return 0;                                                           \
    }
