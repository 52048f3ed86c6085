//! Writes the benchmark's key sets and tables into `OUT_DIR`: for each set
//! its keys and its misses (keys the set does not hold) as data files, the
//! set as a `zelk::zelk_map!` call and as a blob of `zelk_build::blob`, for
//! sets of up to 1,000 keys a `match` over the keys, and for string sets of
//! up to 1,000 keys the same set as gperf's C (`%compare-lengths`), compiled
//! here with `cc`. Key `i` of a set maps to `i` in every table. `sets.rs`
//! holds `each_key_set!`, which calls the benchmark's `key_set!` on each.

use std::collections::HashSet;
use std::fmt::Write as _;
use std::path::{Path, PathBuf};
use std::process::Command;

/// The tables written by a macro for every set: the name of the `static`
/// and the path of the crate or module whose `zelk_map!` and `Map` build it.
const MACRO_TABLES: &[(&str, &str)] = &[("ZELK", "zelk"), ("FAST", "zelk::fast")];

/// A `match` arm a key is affordable up to this many keys: rustc needs
/// more than 20 GB for one flat `match` of 100,000 string arms.
const MATCH_MAX: usize = 1_000;

/// gperf needs more than two minutes for 100,000 keys; it is measured up
/// to this many.
const GPERF_MAX: usize = 1_000;

/// 100 keywords of C++20 and its preprocessor, the shape of a lexer's
/// keyword table.
const KEYWORDS: &str = "\
     alignas alignof and and_eq asm auto bitand bitor bool break case catch char \
     char8_t char16_t char32_t class compl concept const consteval constexpr \
     constinit const_cast continue co_await co_return co_yield decltype default \
     delete do double dynamic_cast else enum explicit export extern false float for \
     friend goto if inline int long mutable namespace new noexcept not not_eq \
     nullptr operator or or_eq private protected public register reinterpret_cast \
     requires return short signed sizeof static static_assert static_cast struct \
     switch template this thread_local throw true try typedef typeid typename union \
     unsigned using virtual void volatile wchar_t while xor xor_eq final override \
     import module include define ifdef endif";

/// A small deterministic generator, so that every build benchmarks the
/// same keys.
struct Rng(u64);

impl Rng {
    fn next(&mut self) -> u64 {
        self.0 ^= self.0 << 13;
        self.0 ^= self.0 >> 7;
        self.0 ^= self.0 << 17;
        self.0
    }

    /// A word of `min..=max` characters drawn from `alphabet`.
    fn word(&mut self, min: usize, max: usize, alphabet: &[u8]) -> String {
        let len = min + (self.next() % (max - min + 1) as u64) as usize;
        (0..len)
            .map(|_| char::from(alphabet[(self.next() % alphabet.len() as u64) as usize]))
            .collect()
    }
}

/// Lower-case letters, digits, `_` and `-`: the shape of identifiers, file
/// extensions and header names that tables like these hold.
const WORD_CHARS: &[u8] = b"abcdefghijklmnopqrstuvwxyz_-0123456789";

#[derive(Clone, Copy)]
enum Kind {
    Keywords,
    Str(usize, usize),
    U32,
    U64,
}

impl Kind {
    fn ty(self) -> &'static str {
        match self {
            Kind::Keywords | Kind::Str(..) => "&'static str",
            Kind::U32 => "u32",
            Kind::U64 => "u64",
        }
    }

    fn is_str(self) -> bool {
        matches!(self, Kind::Keywords | Kind::Str(..))
    }

    /// A random key of the kind; for keywords, a random identifier of
    /// their lengths (a miss, unless it happens to be one).
    fn draw(self, rng: &mut Rng) -> String {
        match self {
            Kind::Keywords => rng.word(2, 12, b"abcdefghijklmnopqrstuvwxyz_"),
            Kind::Str(min, max) => rng.word(min, max, WORD_CHARS),
            Kind::U32 => (rng.next() as u32).to_string(),
            Kind::U64 => rng.next().to_string(),
        }
    }

    /// `key` as a Rust literal of the kind's type.
    fn literal(self, key: &str) -> String {
        match self {
            // The words need no escapes: the literal is the word in quotes.
            Kind::Keywords | Kind::Str(..) => format!("\"{key}\""),
            Kind::U32 => format!("{key}u32"),
            Kind::U64 => format!("{key}u64"),
        }
    }
}

/// One key set: its module name, its label in the report, its kind and
/// its number of keys.
struct KeySet {
    name: &'static str,
    label: &'static str,
    kind: Kind,
    n: usize,
}

const SETS: [KeySet; 11] = [
    set("keywords", "100 keywords", Kind::Keywords, 100),
    set("str_4_8_1k", "1k str 4-8", Kind::Str(4, 8), 1_000),
    set("str_8_16_1k", "1k str 8-16", Kind::Str(8, 16), 1_000),
    set("str_16_32_1k", "1k str 16-32", Kind::Str(16, 32), 1_000),
    set("str_4_8_100k", "100k str 4-8", Kind::Str(4, 8), 100_000),
    set("str_8_16_100k", "100k str 8-16", Kind::Str(8, 16), 100_000),
    set(
        "str_16_32_100k",
        "100k str 16-32",
        Kind::Str(16, 32),
        100_000,
    ),
    set("u32_1k", "1k u32", Kind::U32, 1_000),
    set("u64_1k", "1k u64", Kind::U64, 1_000),
    set("u32_100k", "100k u32", Kind::U32, 100_000),
    set("u64_100k", "100k u64", Kind::U64, 100_000),
];

const fn set(name: &'static str, label: &'static str, kind: Kind, n: usize) -> KeySet {
    KeySet {
        name,
        label,
        kind,
        n,
    }
}

impl KeySet {
    /// The keys, distinct, and as many misses, none of them a key.
    fn draw(&self, index: usize) -> (Vec<String>, Vec<String>) {
        let mut rng = Rng(0x9e37_79b9_7f4a_7c15 ^ (self.n as u64) ^ ((index as u64) << 40));
        let mut keys: Vec<String> = match self.kind {
            Kind::Keywords => KEYWORDS.split_whitespace().map(str::to_string).collect(),
            _ => Vec::with_capacity(self.n),
        };
        let mut seen: HashSet<String> = keys.iter().cloned().collect();
        assert_eq!(seen.len(), keys.len(), "a keyword twice");
        assert!(keys.len() <= self.n, "more keywords than the set holds");
        while keys.len() < self.n {
            let key = self.kind.draw(&mut rng);
            if seen.insert(key.clone()) {
                keys.push(key);
            }
        }
        let mut misses = Vec::with_capacity(self.n);
        while misses.len() < self.n {
            let key = self.kind.draw(&mut rng);
            if !seen.contains(&key) {
                misses.push(key);
            }
        }
        (keys, misses)
    }
}

/// The blob of the map of `keys` to their positions.
fn write_blob(path: &Path, kind: Kind, keys: &[String]) {
    fn numbers<K: std::str::FromStr>(keys: &[String]) -> impl Iterator<Item = (K, u32)> + '_
    where
        K::Err: std::fmt::Debug,
    {
        keys.iter().map(|k| k.parse::<K>().unwrap()).zip(0u32..)
    }
    let bytes = match kind {
        Kind::U32 => numbers::<u32>(keys)
            .collect::<zelk_build::blob::MapBuilder<u32, u32>>()
            .build(),
        Kind::U64 => numbers::<u64>(keys)
            .collect::<zelk_build::blob::MapBuilder<u64, u32>>()
            .build(),
        Kind::Keywords | Kind::Str(..) => keys
            .iter()
            .map(String::as_str)
            .zip(0u32..)
            .collect::<zelk_build::blob::MapBuilder<&str, u32>>()
            .build(),
    };
    std::fs::write(path, bytes.unwrap().as_bytes()).unwrap();
}

/// Runs gperf over `keys` and returns the C file it wrote, whose lookup
/// function `zelk_gperf_<name>` returns the entry of a key or NULL.
fn write_gperf(out_dir: &Path, name: &str, keys: &[String]) -> PathBuf {
    let mut input = format!(
        "%{{\n#include <stddef.h>\n#include <string.h>\n%}}\n\
         %compare-lengths\n%readonly-tables\n%struct-type\n\
         %define initializer-suffix ,0\n\
         %define lookup-function-name zelk_gperf_{name}\n\
         %define hash-function-name zelk_gperf_{name}_hash\n\
         struct zelk_gperf_entry {{ const char *name; unsigned value; }};\n%%\n"
    );
    for (i, key) in keys.iter().enumerate() {
        writeln!(input, "{key}, {i}").unwrap();
    }
    let source = out_dir.join(format!("{name}.gperf"));
    std::fs::write(&source, input).unwrap();
    let c = out_dir.join(format!("{name}.c"));
    let output = Command::new("gperf")
        .arg(format!("--output-file={}", c.display()))
        .arg(&source)
        .output()
        .expect("the benchmark runs gperf (Debian's gperf); scripts/setup installs it");
    assert!(
        output.status.success(),
        "gperf failed on {}: {}",
        source.display(),
        String::from_utf8_lossy(&output.stderr)
    );
    c
}

/// One `key => value` line per key, for the macro's input and the `match`.
fn write_arms(out: &mut String, kind: Kind, keys: &[String], value: impl Fn(usize) -> String) {
    for (i, key) in keys.iter().enumerate() {
        writeln!(out, "{} => {},", kind.literal(key), value(i)).unwrap();
    }
}

/// The module of one set (its data, its tables and its lookups), and its
/// line of `sets.rs`.
fn write_set(
    out: &mut String,
    out_dir: &Path,
    set: &KeySet,
    index: usize,
    gperf: &mut cc::Build,
) -> String {
    let (keys, misses) = set.draw(index);
    let kind = set.kind;
    let data = |suffix: &str, lines: &[String]| {
        let path = out_dir.join(format!("{}.{suffix}", set.name));
        std::fs::write(&path, lines.join("\n")).unwrap();
        path.display().to_string()
    };
    writeln!(out, "pub mod {} {{", set.name).unwrap();
    writeln!(out, "pub type Key = {};", kind.ty()).unwrap();
    writeln!(out, "pub const LABEL: &str = {:?};", set.label).unwrap();
    writeln!(
        out,
        "pub static KEYS: &str = include_str!({:?});",
        data("keys", &keys)
    )
    .unwrap();
    writeln!(
        out,
        "pub static MISSES: &str = include_str!({:?});",
        data("misses", &misses)
    )
    .unwrap();
    for (name, path) in MACRO_TABLES {
        writeln!(
            out,
            "pub static {name}: {path}::Map<Key, u32> = {path}::zelk_map! {{"
        )
        .unwrap();
        write_arms(out, kind, &keys, |i| i.to_string());
        writeln!(out, "}};").unwrap();
    }
    let blob = out_dir.join(format!("{}.zelk", set.name));
    write_blob(&blob, kind, &keys);
    writeln!(
        out,
        "pub static BLOB: zelk::blob::Map<Key, u32> = zelk::blob::Map::new(include_bytes!({:?}));",
        blob.display().to_string()
    )
    .unwrap();
    if set.n <= MATCH_MAX {
        let (param, scrutinee) = if kind.is_str() {
            ("str", "key")
        } else {
            (kind.ty(), "*key")
        };
        writeln!(
            out,
            "#[inline(always)]\npub fn by_match(key: &{param}) -> Option<u32> {{\nmatch {scrutinee} {{"
        )
        .unwrap();
        write_arms(out, kind, &keys, |i| format!("Some({i})"));
        out.push_str("_ => None,\n}\n}\n");
    }
    if kind.is_str() && set.n <= GPERF_MAX {
        gperf.file(write_gperf(out_dir, set.name, &keys));
        writeln!(
            out,
            "unsafe extern \"C\" {{\n\
             fn zelk_gperf_{0}(key: *const core::ffi::c_char, len: usize) -> *const crate::GperfEntry;\n\
             }}\n\
             /// gperf's lookup, one call through the C ABI.\n\
             #[inline(always)]\n\
             pub fn gperf(key: &str) -> Option<u32> {{\n\
             // SAFETY: the function reads `len` bytes at `key`, which `key` holds,\n\
             // and returns NULL or an entry of its static table.\n\
             unsafe {{ zelk_gperf_{0}(key.as_ptr().cast(), key.len()).as_ref() }}.map(|e| e.value)\n\
             }}",
            set.name
        )
        .unwrap();
    }
    writeln!(out, "}}").unwrap();
    let mut extras = String::new();
    if set.n <= MATCH_MAX {
        extras.push_str(", by_match");
    }
    if kind.is_str() && set.n <= GPERF_MAX {
        extras.push_str(", gperf");
    }
    format!("key_set!($($context)*, {}{extras});\n", set.name)
}

fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-changed=gperf_call.c");
    let out_dir = PathBuf::from(std::env::var_os("OUT_DIR").unwrap());
    println!("cargo:rerun-if-env-changed=ZELK_WERROR");
    let werror = std::env::var_os("ZELK_WERROR").is_some_and(|v| v == "1");
    let mut gperf = cc::Build::new();
    // The empty call whose cost is the FFI's share of a gperf lookup.
    gperf
        .file("gperf_call.c")
        .warnings(true)
        .extra_warnings(true)
        .warnings_into_errors(werror);
    let mut out = String::new();
    let mut sets = String::new();
    for (index, set) in SETS.iter().enumerate() {
        sets.push_str(&write_set(&mut out, &out_dir, set, index, &mut gperf));
    }
    std::fs::write(out_dir.join("tables.rs"), out).unwrap();
    std::fs::write(
        out_dir.join("sets.rs"),
        format!("macro_rules! each_key_set {{\n($($context:tt)*) => {{\n{sets}}};\n}}\n"),
    )
    .unwrap();
    gperf.compile("zelk_bench_gperf");
}
