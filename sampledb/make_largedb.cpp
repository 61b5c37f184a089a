// Makes a large database of the program's schema for the benchmarks:
//     parlowen_largedb <file> [materials=100000] [bill rows=200000]
#include "sampledb/LargeDb.h"

#include <iostream>

int main(int argc, char** argv)
{
    // The program takes the file and up to two counts; a wrong number of arguments exits with 2,
    // and failures below exit with 1.
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: parlowen_largedb <file> [materials] [bill rows]\n";
        return 2;
    }
    try {
        // A count that is not a number makes std::stol throw, which is caught below as
        // std::exception.
        long materials = argc > 2 ? std::stol(argv[2]) : 100000;
        long bills = argc > 3 ? std::stol(argv[3]) : 200000;
        if (materials < 0 || bills < 0) throw std::invalid_argument("row counts must not be negative");
        sampledb::MakeLargeDatabase(argv[1], PARLOWEN_SCHEMA_FILE, materials, bills);
    } catch (const CDaoException& e) {
        std::cerr << "parlowen_largedb: " << e.Description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "parlowen_largedb: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
