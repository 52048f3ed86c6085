//! Compiles zelk's C++ core and links it statically.
//!
//! The `cc` crate finds the compiler for the host of this build (the macros
//! run inside rustc) and its flags, so `CXX`, `CXX_<target>`, `HOST_CXX`,
//! `CXXFLAGS` and the rest follow the ecosystem's conventions. A user's flags
//! come last, after the crate's own, and are never made fatal; `-Werror` is
//! the project's own choice for its test runs (`ZELK_WERROR=1`). GCC, clang
//! and Apple clang get GNU-style arguments, MSVC and clang-cl their own.
//!
//! The sources are compiled as two merged translation units; this script
//! runs the compiler on them itself, both at once where cargo gives it two
//! jobs, and leaves the archive to `cc`.

use std::env;
use std::ffi::OsString;
use std::fs;
use std::path::{Path, PathBuf};
use std::process::{self, Command};
use std::thread;

/// The C++ libraries, each with `include/` and maybe `src/`.
const LIBRARIES: [&str; 3] = ["shared", "generator", "macros"];

/// Where the time of a large table goes: the hash search (its per-key
/// hashing is instantiated in search.cpp and table_search.cpp, once for
/// each kind of key list), the duplicate check, the emission and the
/// writing of build-time tables. These sources are one unit, the others
/// (the reading and evaluation of the input, the values of build-time
/// tables) the other. The layout is the same at every job count: a name
/// that two files of one unit both define fails on every machine alike.
const HOT: [&str; 8] = [
    "generator/src/",
    "macros/src/blob.cpp",
    "macros/src/duplicates.cpp",
    "macros/src/emit.cpp",
    "macros/src/search.cpp",
    "macros/src/spelling.cpp",
    "macros/src/table_abi.cpp",
    "macros/src/table_search.cpp",
];

/// The level of both units: -Og, which compiles in a little more than half
/// the time of -O1. It inlines only what is marked always-inline, so the hot
/// loops' small functions (SipHash's steps, a parsed key's accessors) are
/// marked so: a macro call's C++ is a small part of what rustc spends on its
/// table (a 100,000-entry `zelk_map!` builds as fast), and `zelk_build`'s
/// build of a million keys takes a quarter longer than at -O1. MSVC and
/// clang-cl, which have no -Og, get /O1; clang reads -Og as -O1.
const LEVEL: (&str, &str) = ("g", "1");

/// Compiled with the hot unit, where they even the two units' compile times
/// out; on 2 cores a cold build waits for the slower. (They encode the
/// requests and replies of macro calls.) The first only without the feature
/// `tables`, whose sources make the hot unit larger.
const BALANCE: [&str; 2] = ["macros/src/abi.cpp", "macros/src/reply_sink.cpp"];
const BALANCE_TABLES: [&str; 1] = ["macros/src/reply_sink.cpp"];

/// Sources of the hot unit compiled with the cold unit where the feature
/// `tables` is off, for the same balance. (They check a macro call's keys
/// for duplicates and spell its literals.)
const COLD_WITHOUT_TABLES: [&str; 2] = ["macros/src/duplicates.cpp", "macros/src/spelling.cpp"];

/// Sources that only the feature `tables` needs.
const TABLES: [&str; 4] = [
    "macros/src/blob.cpp",
    "macros/src/table_abi.cpp",
    "macros/src/table_search.cpp",
    "macros/src/value_source.cpp",
];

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
            let relative = relative.as_str();
            let hot_source = if tables {
                HOT.iter().any(|h| relative.starts_with(h)) || BALANCE_TABLES.contains(&relative)
            } else {
                (HOT.iter().any(|h| relative.starts_with(h))
                    && !COLD_WITHOUT_TABLES.contains(&relative))
                    || BALANCE.contains(&relative)
            };
            if hot_source {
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
    let msvc = build.get_compiler().is_like_msvc();
    if msvc {
        // cl.exe and clang-cl: C++20 with standard exceptions, and sources
        // read as UTF-8, or a non-ASCII path in a unity file's #include
        // would not be found.
        build.flag("/std:c++20").flag("/EHsc").flag("/utf-8");
    } else {
        build.flag("-std=c++20");
        if werror {
            // The core is standard C++, clean under the extra warnings a
            // user may turn on; the project's own builds keep it so.
            for flag in [
                "-Wpedantic",
                "-Wconversion",
                "-Wsign-conversion",
                "-Wshadow",
            ] {
                build.flag(flag);
            }
        }
    }

    // Each source alone parses most of the same standard headers and
    // instantiates the same templates again: merged into two units, the core
    // compiles in a third of the CPU time.
    let jobs: usize = env::var("NUM_JOBS")
        .ok()
        .and_then(|j| j.parse().ok())
        .unwrap_or(1)
        .max(1);
    let units: Vec<(&str, PathBuf)> = [("hot", hot), ("cold", cold)]
        .into_iter()
        .filter(|(_, files)| !files.is_empty())
        .map(|(name, files)| {
            (
                if msvc { LEVEL.1 } else { LEVEL.0 },
                unity(&out_dir, name, &files),
            )
        })
        .collect();
    let user_flags = user_flags(&target);
    let after_user = keep_machine_code(&build, &user_flags);
    let objects = compile(&build, &units, jobs, msvc, &user_flags, &after_user);

    // `cc` archives the objects and tells cargo to link them and the C++
    // standard library.
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in &objects {
        archive.object(object);
    }
    let chosen = stdlib_chosen_by_flags(&user_flags);
    if let Some(library) = chosen {
        archive.cpp_link_stdlib(library);
    }
    // The static libstdc++ of MinGW-w64 only where the flags chose no other.
    let static_runtime = chosen
        .is_none()
        .then(|| windows_gnu_static_runtime(&build, &target))
        .flatten();
    if static_runtime.is_some() {
        archive.cpp_link_stdlib(None);
    }
    archive.compile("zelk_core");
    // After the core, which needs them, in the order they need each other.
    for library in static_runtime.unwrap_or_default() {
        println!("cargo:rustc-link-lib=static={library}");
    }
}

/// The flags a user gives in `CXXFLAGS` for `target`, looked up as `cc`
/// looks them up: `CXXFLAGS_<target>`, then with underscores, then
/// `HOST_CXXFLAGS` or `TARGET_CXXFLAGS`, then `CXXFLAGS`.
fn user_flags(target: &str) -> Vec<OsString> {
    let host = env::var("HOST").unwrap_or_default();
    let kind = if host == target { "HOST" } else { "TARGET" };
    let names = [
        format!("CXXFLAGS_{target}"),
        format!("CXXFLAGS_{}", target.replace('-', "_")),
        format!("{kind}_CXXFLAGS"),
        "CXXFLAGS".to_string(),
    ];
    names
        .iter()
        .find_map(|name| env::var(name).ok())
        .unwrap_or_default()
        .split_ascii_whitespace()
        .map(OsString::from)
        .collect()
}

/// `args` with the user's flags moved to the end, so that they override the
/// crate's own (`cc` puts them before the include paths, warnings and
/// flags that a build adds). Where `args` does not hold them as one run,
/// they are left where `cc` put them.
fn user_flags_last(mut args: Vec<OsString>, user: &[OsString]) -> Vec<OsString> {
    if user.is_empty() {
        return args;
    }
    if let Some(at) = args.windows(user.len()).position(|w| w == user) {
        args.drain(at..at + user.len());
        args.extend(user.iter().cloned());
    }
    args
}

/// The C++ standard library that the user's flags choose with `-stdlib=`
/// (clang's; the last one counts), to be linked in place of the platform's
/// default, which `cc` would link: the core compiled against libc++ does not
/// link with libstdc++. A user's `CXXSTDLIB` chooses for itself.
fn stdlib_chosen_by_flags(user: &[OsString]) -> Option<&'static str> {
    if env::var_os("CXXSTDLIB").is_some() {
        return None;
    }
    let chosen = user
        .iter()
        .rev()
        .find_map(|flag| flag.to_str()?.strip_prefix("-stdlib="))?;
    match chosen {
        "libc++" => Some("c++"),
        "libstdc++" => Some("stdc++"),
        _ => None,
    }
}

/// Flags that go after the user's: with GCC's link-time optimisation on
/// (`-flto`, `-flto=auto`), its objects hold only its intermediate code
/// unless `-ffat-lto-objects` asks for machine code too, and the proc macro,
/// which rustc links without that optimisation, would find none. Clang's
/// objects under `-flto` link as they are. A user's own
/// `-fno-fat-lto-objects` ends the build with the reason.
fn keep_machine_code(build: &cc::Build, user: &[OsString]) -> Vec<OsString> {
    let last = |flags: &[&str]| {
        user.iter()
            .rev()
            .filter_map(|f| f.to_str())
            .find(|f| {
                flags
                    .iter()
                    .any(|p| f == p || f.starts_with(&format!("{p}=")))
            })
            .map(str::to_string)
    };
    let Some(lto) = last(&["-flto", "-fno-lto"]).filter(|f| f != "-fno-lto") else {
        return Vec::new();
    };
    let compiler = build.get_compiler();
    // `cc` takes any compiler whose name does not say clang for GCC, Apple's
    // `c++` among them: the compiler says which it is.
    let is_gcc = compiler.is_like_gnu()
        && Command::new(compiler.path())
            .arg("--version")
            .output()
            .is_ok_and(|o| !String::from_utf8_lossy(&o.stdout).contains("clang"));
    if !is_gcc {
        return Vec::new();
    }
    if last(&["-ffat-lto-objects", "-fno-fat-lto-objects"]).as_deref()
        == Some("-fno-fat-lto-objects")
    {
        fail(&format!(
            "CXXFLAGS has {lto} with -fno-fat-lto-objects: GCC then writes objects without machine code, \
             and the proc macro, which rustc links without link-time optimisation, cannot be linked. \
             Remove -fno-fat-lto-objects (zelk_sys adds -ffat-lto-objects under GCC's -flto)."
        ));
    }
    vec![OsString::from("-ffat-lto-objects")]
}

/// On Windows with the GNU toolchain, rustc loads the macros from a DLL,
/// which would need `libstdc++-6.dll` on PATH: the C++ runtime is linked
/// into it instead, from the compiler's own static libraries. The libraries
/// to link statically when that is set up; a user's `CXXSTDLIB` chooses for
/// itself.
fn windows_gnu_static_runtime(build: &cc::Build, target: &str) -> Option<Vec<&'static str>> {
    if !(target.contains("windows") && target.ends_with("-gnu"))
        || env::var_os("CXXSTDLIB").is_some()
    {
        return None;
    }
    let compiler = build.get_compiler();
    let mut libraries = Vec::new();
    // libstdc++ of the POSIX thread model needs winpthread after it.
    for (library, name) in [("libstdc++.a", "stdc++"), ("libwinpthread.a", "winpthread")] {
        let path = Command::new(compiler.path())
            .arg(format!("-print-file-name={library}"))
            .output()
            .ok()
            .filter(|o| o.status.success())
            .map(|o| PathBuf::from(String::from_utf8_lossy(&o.stdout).trim()))
            .filter(|p| p.is_absolute() && p.is_file());
        match path {
            Some(path) => {
                let dir = path.parent().expect("a library's directory");
                println!("cargo:rustc-link-search=native={}", dir.display());
                libraries.push(name);
            }
            None if name == "stdc++" => {
                println!(
                    "cargo:warning=zelk_sys: {} has no static libstdc++.a; the macros will need libstdc++-6.dll on PATH",
                    compiler.path().display()
                );
                return None;
            }
            None => {}
        }
    }
    Some(libraries)
}

/// Compiles each `(opt level, source)` to an object beside it, at most
/// `jobs` at a time.
fn compile(
    build: &cc::Build,
    units: &[(&str, PathBuf)],
    jobs: usize,
    msvc: bool,
    user: &[OsString],
    after_user: &[OsString],
) -> Vec<PathBuf> {
    let commands: Vec<(Command, PathBuf)> = units
        .iter()
        .map(|(level, source)| {
            let mut build = build.clone();
            build.opt_level_str(level);
            let tool = build.get_compiler().to_command();
            let mut cmd = Command::new(tool.get_program());
            cmd.args(user_flags_last(
                tool.get_args().map(OsString::from).collect(),
                user,
            ));
            cmd.args(after_user);
            for (key, value) in tool.get_envs() {
                match value {
                    Some(value) => cmd.env(key, value),
                    None => cmd.env_remove(key),
                };
            }
            let object = source.with_extension(if msvc { "obj" } else { "o" });
            if msvc {
                let mut out = OsString::from("-Fo");
                out.push(&object);
                cmd.arg("-c").arg(out);
                if is_clang_cl(tool.get_program()) {
                    // clang-cl reads an argument that starts with `/` as an
                    // option where it can (`/Users/…` as `/U`, `/work/…` as
                    // `/wo`); after `--` only inputs follow, as `cc` does it.
                    cmd.arg("--");
                }
                cmd.arg(source);
            } else {
                cmd.arg("-c").arg(source);
                cmd.arg("-o").arg(&object);
            }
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
                // The compiler has said why; this says what it was asked to
                // do and what the core needs, and ends the build without a
                // panic's backtrace.
                Ok(s) => fail(&format!(
                    "compiling zelk's C++ core failed ({s}); the compiler's messages are above.\n\
                     The core needs a C++20 compiler; it is tested with GCC 12 and clang 14 and newer \
                     (MSVC and Apple clang are expected to work, not run). The command was: {cmd}"
                )),
                Err(e) => fail(&format!(
                    "could not run the C++ compiler ({e}). zelk needs a C++20 compiler; name it with \
                     CXX (or HOST_CXX) if it is not found. The command was: {cmd}"
                )),
            }
        }
    }
    objects
}

/// Whether `program` is clang-cl, which `cc` tells from cl.exe by its name.
fn is_clang_cl(program: &std::ffi::OsStr) -> bool {
    Path::new(program)
        .file_name()
        .is_some_and(|name| name.to_string_lossy().contains("clang-cl"))
}

fn fail(message: &str) -> ! {
    eprintln!("error: zelk_sys: {message}");
    process::exit(1);
}

/// A source file in `out_dir` that includes `files`, compiled as one unit.
fn unity(out_dir: &Path, name: &str, files: &[PathBuf]) -> PathBuf {
    let mut text = String::from("// Generated by the build script of zelk_sys.\n");
    for file in files {
        // Forward slashes read the same to every compiler, on Windows too.
        let path = file.to_string_lossy().replace('\\', "/");
        text.push_str(&format!("#include \"{path}\"\n"));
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
