//! Compiles zelk's C++ core and links it statically.
//!
//! The `cc` crate finds the compiler for the host of this build (the macros
//! run inside rustc) and its flags, so `CXX`, `CXX_<target>`, `HOST_CXX`,
//! `CXXFLAGS` and the rest follow the ecosystem's conventions. A user's flags
//! come last and are never made fatal; `-Werror` is the project's own choice
//! for its test runs (`ZELK_WERROR=1`).
//!
//! The sources are compiled as a few merged translation units at two
//! optimisation levels, which `cc` cannot do in one parallel batch, so this
//! script runs the compiler itself and leaves the archive to `cc`.

use std::env;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::Command;
use std::thread;

/// The C++ libraries, each with `include/` and maybe `src/`.
const LIBRARIES: [&str; 3] = ["shared", "generator", "macros"];

/// Where the time of a large macro call goes: the search with its key
/// hashing, and the emission and encoding of the reply. These are compiled
/// with -O2: at -O1 the emission runs 70% slower and the search 15%. The
/// rest (parsing, evaluation) runs as fast at -O1, which compiles in two
/// thirds of the time.
const HOT: [&str; 3] = [
    "generator/src/",
    "macros/src/abi.cpp",
    "macros/src/emit.cpp",
];

/// Sources that only the feature `tables` needs.
const TABLES: [&str; 2] = ["macros/src/table_abi.cpp", "macros/src/value_source.cpp"];

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    // The C++ libraries sit in cpp/, one folder each.
    let root = manifest_dir.join("cpp");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    println!("cargo:rerun-if-changed=build.rs");
    for var in ["ZELK_WERROR", "CXXSTDLIB", "CRATE_CC_NO_DEFAULTS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    // The variables `cc` reads to choose the compiler, archiver and flags.
    let target = env::var("TARGET").unwrap_or_default();
    for var in ["CXX", "CXXFLAGS", "AR", "ARFLAGS"] {
        println!("cargo:rerun-if-env-changed={var}");
        println!("cargo:rerun-if-env-changed={var}_{target}");
        println!(
            "cargo:rerun-if-env-changed={var}_{}",
            target.replace('-', "_")
        );
        println!("cargo:rerun-if-env-changed=HOST_{var}");
        println!("cargo:rerun-if-env-changed=TARGET_{var}");
    }

    let tables = env::var_os("CARGO_FEATURE_TABLES").is_some();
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
        for source in cpp_files(&dir.join("src")) {
            let relative = source.strip_prefix(&root).expect("source under cpp/");
            let relative = relative.to_string_lossy().replace('\\', "/");
            if !tables && TABLES.contains(&relative.as_str()) {
                continue;
            }
            if HOT.iter().any(|h| relative.starts_with(h)) {
                hot.push(source);
            } else {
                cold.push(source);
            }
        }
    }

    let werror = env::var_os("ZELK_WERROR").is_some_and(|v| v == "1");
    let mut build = cc::Build::new();
    build
        .cpp(true)
        .warnings(true)
        .extra_warnings(true)
        .warnings_into_errors(werror)
        .pic(true);
    for lib in LIBRARIES {
        build.include(root.join(lib).join("include"));
        build.include(root.join(lib).join("src"));
    }
    if build.get_compiler().is_like_msvc() {
        panic!("zelk_sys: MSVC is not supported (the C++ core needs __int128); build with GCC or clang");
    }
    build.flag("-std=c++20");

    // Each source alone parses most of the same standard headers and
    // instantiates the same templates again: merged into one unit per level,
    // the core compiles in half the CPU time. With cores to spare, each level
    // is split in two.
    let jobs: usize = env::var("NUM_JOBS")
        .ok()
        .and_then(|j| j.parse().ok())
        .unwrap_or(1)
        .max(1);
    let per_level = if jobs >= 4 { 2 } else { 1 };
    let mut units = Vec::new();
    for (level, files) in [(2, hot), (1, cold)] {
        for (i, group) in balance(files, per_level).into_iter().enumerate() {
            units.push((level, unity(&out_dir, &format!("o{level}_{i}"), &group)));
        }
    }
    let objects = compile(&build, &units, jobs);

    // `cc` archives the objects and tells cargo to link them and the C++
    // standard library.
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in &objects {
        archive.object(object);
    }
    archive.compile("zelk_core");
}

/// Compiles each `(opt level, source)` to an object beside it, at most
/// `jobs` at a time, the largest first.
fn compile(build: &cc::Build, units: &[(u32, PathBuf)], jobs: usize) -> Vec<PathBuf> {
    let commands: Vec<(Command, PathBuf)> = units
        .iter()
        .map(|(level, source)| {
            let mut build = build.clone();
            build.opt_level(*level);
            let mut cmd = build.get_compiler().to_command();
            let object = source.with_extension("o");
            cmd.arg("-c").arg(source).arg("-o").arg(&object);
            // Cargo reads this script's standard output; the compiler's
            // belongs on standard error.
            cmd.stdout(std::io::stderr());
            (cmd, object)
        })
        .collect();
    let mut objects = Vec::new();
    let mut pending = commands.into_iter();
    loop {
        let batch: Vec<_> = pending.by_ref().take(jobs).collect();
        if batch.is_empty() {
            break;
        }
        let running: Vec<_> = batch
            .into_iter()
            .map(|(mut cmd, object)| {
                let handle = thread::spawn(move || {
                    let status = cmd.status();
                    (format!("{cmd:?}"), status)
                });
                (handle, object)
            })
            .collect();
        for (handle, object) in running {
            let (cmd, status) = handle.join().expect("compiler thread");
            match status {
                Ok(s) if s.success() => objects.push(object),
                Ok(s) => panic!("zelk_sys: compiling the C++ core failed ({s}): {cmd}"),
                Err(e) => panic!("zelk_sys: could not run the C++ compiler ({e}): {cmd}"),
            }
        }
    }
    objects
}

/// Splits `files` into at most `n` groups of about equal size in bytes,
/// which stands in for compile time. The same sources give the same groups.
fn balance(mut files: Vec<PathBuf>, n: usize) -> Vec<Vec<PathBuf>> {
    let size = |p: &PathBuf| fs::metadata(p).map(|m| m.len()).unwrap_or(0);
    files.sort_by(|a, b| size(b).cmp(&size(a)).then_with(|| a.cmp(b)));
    let mut groups: Vec<(u64, Vec<PathBuf>)> =
        vec![(0, Vec::new()); n.clamp(1, files.len().max(1))];
    for file in files {
        let lightest = groups
            .iter_mut()
            .min_by_key(|(bytes, _)| *bytes)
            .expect("at least one group");
        lightest.0 += size(&file);
        lightest.1.push(file);
    }
    groups
        .into_iter()
        .map(|(_, mut group)| {
            group.sort();
            group
        })
        .filter(|g| !g.is_empty())
        .collect()
}

/// A source file in `out_dir` that includes `files`, compiled as one unit.
fn unity(out_dir: &Path, name: &str, files: &[PathBuf]) -> PathBuf {
    let mut text = String::from("// Generated by the build script of zelk_sys.\n");
    for file in files {
        text.push_str(&format!("#include \"{}\"\n", file.display()));
    }
    let path = out_dir.join(format!("{name}.cpp"));
    fs::write(&path, text).expect("writing a unity source");
    path
}

fn cpp_files(dir: &Path) -> Vec<PathBuf> {
    let Ok(entries) = fs::read_dir(dir) else {
        return Vec::new();
    };
    let mut files: Vec<PathBuf> = entries
        .map(|e| e.expect("reading the C++ sources").path())
        .filter(|p| p.extension().is_some_and(|e| e == "cpp"))
        .collect();
    // A stable order keeps the objects the same from build to build.
    files.sort();
    files
}
