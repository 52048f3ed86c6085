// The switch that rewrites expected files, for the Rust tests of every
// crate (included with `include!`; the C++ tests read it through
// test_support::blessing()).

/// Whether `ZELK_BLESS=1` is set: a test that compares with a checked-in
/// expected file then writes what it got into that file instead of failing
/// on the difference, for review in the diff.
pub fn blessing() -> bool {
    std::env::var_os("ZELK_BLESS").is_some_and(|bless| bless == "1")
}
