#pragma once

namespace kiv {

// Nearly every exact number of a sheet owns a limb or two, and moving an exact fraction gives its
// old place a fresh denominator: an evaluation makes and frees thousands of these tiny blocks, and
// the general allocator's slow paths then dominate it, the more so as the records of an
// evaluation are freed on another thread than the one that made them. Installs GMP memory
// functions that keep freed one- and two-limb blocks on bounded per-thread free lists, with a
// shared depot that passes them between threads in batches. Other sizes go to the general
// allocator as before, and every block is an ordinary allocation, so numbers made before the pool
// was installed are freed correctly too. Safe to call more than once.
void install_gmp_block_pool();

}  // namespace kiv
