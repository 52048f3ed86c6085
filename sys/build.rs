//! Compiles zelk's C++ core with the `cc` crate and links it statically.
//!
//! The compiler is the one `cc` finds for the host of this build (the macros
//! run inside rustc), so `CXX`, `CXX_<target>`, `HOST_CXX`, `CXXFLAGS` and
//! the rest follow the ecosystem's conventions. A user's flags come last and
//! are never made fatal; `-Werror` is the project's own choice for its test
//! runs (`ZELK_WERROR=1`).

use std::env;
use std::fs;
use std::path::{Path, PathBuf};

/// The C++ libraries, each with `include/` and maybe `src/`.
const LIBRARIES: [&str; 3] = ["shared", "generator", "macros"];

/// Sources where the time of a macro call goes for large tables: the
/// search and the key hashing it does per attempt. They are optimised fully;
/// the rest (parsing, evaluation, emission) runs once per token and is
/// compiled for a short build.
const HOT: [&str; 2] = ["generator/src/generator.cpp", "generator/src/free_slots.cpp"];

fn main() {
    let root = PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    println!("cargo:rerun-if-changed=build.rs");
    for var in ["ZELK_WERROR", "CXXSTDLIB", "CRATE_CC_NO_DEFAULTS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    // The variables `cc` reads to choose the compiler, archiver and flags.
    let target = env::var("TARGET").unwrap_or_default();
    for var in ["CXX", "CXXFLAGS", "AR", "ARFLAGS"] {
        println!("cargo:rerun-if-env-changed={var}");
        println!("cargo:rerun-if-env-changed={var}_{target}");
        println!("cargo:rerun-if-env-changed={var}_{}", target.replace('-', "_"));
        println!("cargo:rerun-if-env-changed=HOST_{var}");
        println!("cargo:rerun-if-env-changed=TARGET_{var}");
    }

    let mut hot = Vec::new();
    let mut cold = Vec::new();
    for lib in LIBRARIES {
        let dir = root.join(lib);
        // Directories are watched whole: a new source file counts too.
        for sub in ["include", "src"] {
            let path = dir.join(sub);
            if path.is_dir() {
                println!("cargo:rerun-if-changed={}", path.display());
            }
        }
        for source in sources(&dir.join("src")) {
            let relative = source.strip_prefix(&root).expect("source under the crate");
            if HOT.iter().any(|h| Path::new(h) == relative) {
                hot.push(source);
            } else {
                cold.push(source);
            }
        }
    }

    let werror = env::var_os("ZELK_WERROR").is_some_and(|v| v == "1");
    let mut build = cc::Build::new();
    build.cpp(true).warnings(true).extra_warnings(true).warnings_into_errors(werror).pic(true);
    for lib in LIBRARIES {
        build.include(root.join(lib).join("include"));
        build.include(root.join(lib).join("src"));
    }
    let compiler = build.get_compiler();
    if compiler.is_like_msvc() {
        panic!("zelk_sys: MSVC is not supported (the C++ core needs __int128); build with GCC or clang");
    }
    build.flag("-std=c++20");

    // Two archives, one per optimisation level. The cold one calls into the
    // hot one, so it is named to the linker first.
    let mut fast = build.clone();
    fast.opt_level(2).files(&hot);
    let mut small = build;
    small.opt_level(1).files(&cold);
    small.compile("zelk_core");
    fast.compile("zelk_core_hot");
}

fn sources(dir: &Path) -> Vec<PathBuf> {
    let Ok(entries) = fs::read_dir(dir) else { return Vec::new() };
    let mut files: Vec<PathBuf> = entries
        .map(|e| e.expect("reading the C++ sources").path())
        .filter(|p| p.extension().is_some_and(|e| e == "cpp"))
        .collect();
    // A stable order keeps the archives the same from build to build.
    files.sort();
    files
}
