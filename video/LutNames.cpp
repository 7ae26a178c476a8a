#include "video/LutNames.h"

namespace duet {

const std::vector<std::string>& lutNames() {
    // Never destroyed: the pool's look thumbnails read it while the process may be exiting.
    static const std::vector<std::string>& names = *new std::vector<std::string>{
        "Original.jpg", "Nature.jpg",   "Pinkish.jpg", "1980.jpg",  "B&w.jpg",    "Cairo.jpg",
        "Classic.jpg",  "Dean.jpg",     "Diamond.jpg", "Film.jpg",  "Invert.jpg", "Mono.jpg",
        "Soft.jpg",     "Vibrance.jpg", "1977.jpg",    "Cloud.jpg", "Cobra.jpg",  "Green.jpg",
        "Lemon.jpg",    "Magic.jpg",    "Old.jpg",     "Shine.jpg", "Splash.jpg",
    };
    return names;
}

} // namespace duet
