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

/// The level of both units: -Og, which compiles in a little more than half
/// the time of -O1. It inlines only what is marked always-inline, so the hot
/// loops' small functions (SipHash's steps, a parsed key's accessors) are
/// marked so: a macro call's C++ is a small part of what rustc spends on its
/// table (a 100,000-entry `zelk_map!` builds as fast), and `zelk_build`'s
/// build of a million keys takes a quarter longer than at -O1. MSVC and
/// clang-cl, which have no -Og, get /O1; clang reads -Og as -O1.
const LEVEL: (&str, &str) = ("g", "1");

/// The two translation units of the core. On 2 cores a cold build waits for
/// the slower, so their compile times are kept even.
#[derive(Clone, Copy, PartialEq)]
enum Unit {
    /// Where the time of a large table goes: the hash search (its per-key
    /// hashing is instantiated in search.cpp and table_search.cpp, once for
    /// each kind of key list), the duplicate check, the emission and the
    /// writing of build-time tables.
    Hot,
    /// The reading and evaluation of the input, the values of build-time
    /// tables.
    Cold,
}

use Unit::{Cold, Hot};

/// Every source of the core (relative to cpp/) and its unit with the feature
/// `tables` and without it; `None`: only that feature, which writes tables
/// from data at build time, needs it. A source moves between units for
/// balance only: the encoding of macro calls' requests (abi.cpp) joins the
/// hot unit without the feature, whose sources make it larger; the
/// duplicate check and the spelling of literals join the cold unit then.
/// The layout is the same at every job count: a name that two files of one
/// unit both define fails on every machine alike.
///
/// Every `.cpp` under cpp/ outside the libraries' tests has a row, and every
/// row a file, or the build stops and names it: a source that no row placed
/// would land in a unit unseen (the blob writer in the macros-only core).
const SOURCES: [(&str, Unit, Option<Unit>); 25] = [
    ("generator/src/free_slots.cpp", Hot, Some(Hot)),
    ("generator/src/generator.cpp", Hot, Some(Hot)),
    ("macros/src/abi.cpp", Cold, Some(Hot)),
    ("macros/src/blob.cpp", Hot, None),
    ("macros/src/duplicates.cpp", Hot, Some(Cold)),
    ("macros/src/emit.cpp", Hot, Some(Hot)),
    ("macros/src/entry.cpp", Cold, Some(Cold)),
    ("macros/src/expr.cpp", Cold, Some(Cold)),
    ("macros/src/input.cpp", Cold, Some(Cold)),
    ("macros/src/key.cpp", Cold, Some(Cold)),
    ("macros/src/keywords.cpp", Cold, Some(Cold)),
    ("macros/src/literal.cpp", Cold, Some(Cold)),
    ("macros/src/nfc_tables.cpp", Cold, Some(Cold)),
    ("macros/src/parser.cpp", Cold, Some(Cold)),
    ("macros/src/parser_block.cpp", Cold, Some(Cold)),
    ("macros/src/parser_expr.cpp", Cold, Some(Cold)),
    ("macros/src/parser_pattern.cpp", Cold, Some(Cold)),
    ("macros/src/parser_type.cpp", Cold, Some(Cold)),
    // The replies of macro calls, encoded.
    ("macros/src/reply_sink.cpp", Hot, Some(Hot)),
    ("macros/src/search.cpp", Hot, Some(Hot)),
    ("macros/src/shared_tokens.cpp", Cold, Some(Cold)),
    ("macros/src/spelling.cpp", Hot, Some(Cold)),
    ("macros/src/table_abi.cpp", Hot, None),
    ("macros/src/table_search.cpp", Hot, None),
    ("macros/src/value_source.cpp", Cold, None),
];

fn main() {
    let manifest_dir =
        PathBuf::from(env::var_os("CARGO_MANIFEST_DIR").expect("CARGO_MANIFEST_DIR"));
    // The C++ libraries sit in cpp/, one folder each.
    let root = manifest_dir.join("cpp");
    let out_dir = PathBuf::from(env::var_os("OUT_DIR").expect("OUT_DIR"));
    println!("cargo:rerun-if-changed=build.rs");
    for var in ["ZELK_WERROR", "CRATE_CC_NO_DEFAULTS"] {
        println!("cargo:rerun-if-env-changed={var}");
    }
    // The variables `cc` reads to choose the compiler, archiver, flags and
    // standard library.
    let target = env::var("TARGET").unwrap_or_default();
    for var in ["CXX", "CXXFLAGS", "CXXSTDLIB", "AR", "ARFLAGS"] {
        for name in cc_variable_names(var, &target) {
            println!("cargo:rerun-if-env-changed={name}");
        }
    }

    let tables = env::var_os("CARGO_FEATURE_TABLES").is_some();
    // Directories are watched whole: a new source file counts too.
    for lib in LIBRARIES {
        for sub in ["include", "src"] {
            let path = root.join(lib).join(sub);
            if path.is_dir() {
                println!("cargo:rerun-if-changed={}", path.display());
            }
        }
    }
    write_key_kinds(
        &root.join("shared/include/zelk/shared/vocabulary.h"),
        &out_dir.join("key_kinds.rs"),
    )
    .unwrap_or_else(|problem| fail(&problem));
    let placed = place_sources(&root).unwrap_or_else(|problems| fail(&problems));
    let mut hot = Vec::new();
    let mut cold = Vec::new();
    for (source, with_tables, without_tables) in placed {
        match if tables {
            Some(with_tables)
        } else {
            without_tables
        } {
            Some(Hot) => hot.push(source),
            Some(Cold) => cold.push(source),
            None => {}
        }
    }

    let werror = env::var_os("ZELK_WERROR").is_some_and(|v| v == "1");
    let mut build = cc::Build::new();
    // The warnings are the project's own business (ZELK_WERROR=1 in its
    // test runs); a user's build compiles the core without any, below.
    build
        .cpp(true)
        .warnings(werror)
        .extra_warnings(werror)
        .warnings_into_errors(werror)
        .pic(true);
    for lib in LIBRARIES {
        build.include(root.join(lib).join("include"));
        build.include(root.join(lib).join("src"));
    }
    let compiler = build.get_compiler();
    let msvc = compiler.is_like_msvc();
    build.opt_level_str(if msvc { LEVEL.1 } else { LEVEL.0 });
    if msvc {
        // cl.exe and clang-cl: C++20 with standard exceptions, and sources
        // read as UTF-8, or a non-ASCII path in a unity file's #include
        // would not be found.
        build.flag(STD_MSVC).flag("/EHsc").flag("/utf-8");
    } else {
        build.flag(STD_GNU);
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
    let units: Vec<PathBuf> = [("hot", hot), ("cold", cold)]
        .into_iter()
        .filter(|(_, files)| !files.is_empty())
        .map(|(name, files)| unity(&out_dir, name, &files))
        .collect();
    let cxxflags = cxxflags(&target);
    // Everything the user set, in the order the compiler reads it: the
    // arguments inside `CXX` come first on its command line, `CXXFLAGS`
    // (moved last, below) after the crate's own.
    let user: Vec<OsString> = arguments_in_cxx(&compiler)
        .into_iter()
        .chain(cxxflags.iter().cloned())
        .collect();
    let mut after_user = keep_language_standard(&user, msvc);
    after_user.extend(keep_machine_code(&compiler, &user));
    if !werror {
        // The last word on warnings: none, whatever set the user's flags
        // enable or make errors (`-Werror`, `-Werror=<name>`,
        // `-pedantic-errors`, `/WX`, `-Weverything`). They would be about
        // the core's code, not the user's, and cargo shows a build script's
        // output only when it fails.
        after_user.push(OsString::from(if msvc { "/w" } else { "-w" }));
    }
    let objects = compile(&build, &units, jobs, msvc, &cxxflags, &after_user);

    // `cc` archives the objects and tells cargo to link them and the C++
    // standard library.
    let mut archive = cc::Build::new();
    archive.cpp(true);
    for object in &objects {
        archive.object(object);
    }
    let user_stdlib = cc_variable("CXXSTDLIB", &target).is_some();
    let chosen = (!user_stdlib)
        .then(|| stdlib_chosen_by_flags(&user))
        .flatten();
    if let Some(library) = chosen {
        archive.cpp_link_stdlib(library);
    }
    // The static libstdc++ of MinGW-w64 only where the flags chose no other.
    let static_runtime = (chosen.is_none() && !user_stdlib)
        .then(|| windows_gnu_static_runtime(&compiler, &target))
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

/// The language standard of the core, in the spellings of GCC and clang, and
/// of MSVC and clang-cl.
const STD_GNU: &str = "-std=c++20";
const STD_MSVC: &str = "/std:c++20";

/// Each source under `root` (cpp/) with its units, from `SOURCES`, in a
/// stable order; or, where a row names no file or a file has no row, the
/// lines that say which and what to do.
fn place_sources(root: &Path) -> Result<Vec<(PathBuf, Unit, Option<Unit>)>, String> {
    let mut found = Vec::new();
    for lib in LIBRARIES {
        // The libraries' tests are the project's, not the core's.
        cpp_files_under(&root.join(lib), &root.join(lib).join("tests"), &mut found);
    }
    found.sort();
    let mut problems = Vec::new();
    let mut placed = Vec::new();
    for source in &found {
        let relative = source.strip_prefix(root).expect("source under cpp/");
        let relative = relative.to_string_lossy().replace('\\', "/");
        match SOURCES.iter().find(|(path, _, _)| *path == relative) {
            Some(&(_, with_tables, without_tables)) => {
                placed.push((source.clone(), with_tables, without_tables));
            }
            None => problems.push(format!(
                "cpp/{relative} is in no unit: give it a row in SOURCES in zelk_sys/build.rs"
            )),
        }
    }
    for (path, _, _) in SOURCES {
        if !root.join(path).is_file() {
            problems.push(format!(
                "SOURCES in zelk_sys/build.rs places cpp/{path}, which does not exist: \
                 correct or remove its row"
            ));
        }
    }
    if problems.is_empty() {
        Ok(placed)
    } else {
        Err(problems.join("\nerror: zelk_sys: "))
    }
}

/// The `.cpp` files under `dir`, at any depth, but not under `skip`.
fn cpp_files_under(dir: &Path, skip: &Path, found: &mut Vec<PathBuf>) {
    let Ok(entries) = fs::read_dir(dir) else {
        return;
    };
    for entry in entries {
        let path = entry.expect("reading the C++ sources").path();
        if path.is_dir() {
            if path != skip {
                cpp_files_under(&path, skip, found);
            }
        } else if path.extension().is_some_and(|e| e == "cpp") {
            found.push(path);
        }
    }
}

/// The names under which `cc` looks up the variable `base` for `target`,
/// in its order: `<base>_<target>`, then with underscores, then
/// `HOST_<base>` or `TARGET_<base>`, then `<base>`.
fn cc_variable_names(base: &str, target: &str) -> [String; 4] {
    let host = env::var("HOST").unwrap_or_default();
    let kind = if host == target { "HOST" } else { "TARGET" };
    [
        format!("{base}_{target}"),
        format!("{base}_{}", target.replace('-', "_")),
        format!("{kind}_{base}"),
        base.to_string(),
    ]
}

/// The variable `base` for `target` as `cc` finds it.
fn cc_variable(base: &str, target: &str) -> Option<String> {
    cc_variable_names(base, target)
        .iter()
        .find_map(|name| env::var(name).ok())
}

/// The flags a user gives in `CXXFLAGS` for `target`, split as `cc` splits
/// them.
fn cxxflags(target: &str) -> Vec<OsString> {
    cc_variable("CXXFLAGS", target)
        .unwrap_or_default()
        .split_ascii_whitespace()
        .map(OsString::from)
        .collect()
}

/// The arguments that `CXX` gives after the compiler's name
/// (`CXX="clang++ -stdlib=libc++"`), as `cc` took them: its command runs a
/// wrapper (ccache, sccache) with the compiler's path, then these, then the
/// compiler's own arguments.
fn arguments_in_cxx(compiler: &cc::Tool) -> Vec<OsString> {
    let command = compiler.to_command();
    let mut args: Vec<OsString> = command.get_args().map(OsString::from).collect();
    let Some(before_own) = args.len().checked_sub(compiler.args().len()) else {
        return Vec::new();
    };
    args.truncate(before_own);
    if command.get_program() != compiler.path() && !args.is_empty() {
        args.remove(0);
    }
    args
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

/// The C++ standard library that the user's flags choose, in any of clang's
/// spellings (`-stdlib=X`, `--stdlib=X`, `--stdlib X`; the last one counts),
/// to be linked in place of the platform's default, which `cc` would link:
/// the core compiled against libc++ does not link with libstdc++.
fn stdlib_chosen_by_flags(user: &[OsString]) -> Option<&'static str> {
    let mut chosen = None;
    let mut flags = user.iter().filter_map(|f| f.to_str());
    while let Some(flag) = flags.next() {
        let value = match flag {
            "--stdlib" => flags.next(),
            _ => flag
                .strip_prefix("-stdlib=")
                .or_else(|| flag.strip_prefix("--stdlib=")),
        };
        if let Some(value) = value {
            chosen = Some(value);
        }
    }
    match chosen? {
        "libc++" => Some("c++"),
        "libstdc++" => Some("stdc++"),
        _ => None,
    }
}

/// The crate's own language standard again after the user's flags, where
/// the last standard they name (`-std=c++17`, `/std:c++17`) is older than
/// the C++20 the core is written in, or is no C++ standard at all: it is the
/// core's to choose, and compiled under another it fails with thousands of
/// lines that never name the flag. A newer standard the user names is kept.
fn keep_language_standard(user: &[OsString], msvc: bool) -> Vec<OsString> {
    let (prefix, own) = if msvc {
        ("std:", STD_MSVC)
    } else {
        ("-std=", STD_GNU)
    };
    let last = user.iter().rev().filter_map(|f| f.to_str()).find_map(|f| {
        if msvc {
            f.strip_prefix('/')
                .or_else(|| f.strip_prefix('-'))?
                .strip_prefix(prefix)
        } else {
            f.strip_prefix(prefix).or_else(|| f.strip_prefix("--std="))
        }
    });
    match last {
        Some(standard) if !at_least_cxx20(standard) => vec![OsString::from(own)],
        _ => Vec::new(),
    }
}

/// Whether a language standard's name (`c++20`, `gnu++2b`, `c++latest`)
/// names C++20 or a later standard.
fn at_least_cxx20(standard: &str) -> bool {
    let Some(version) = standard
        .strip_prefix("c++")
        .or_else(|| standard.strip_prefix("gnu++"))
    else {
        return false;
    };
    if version == "latest" {
        return true;
    }
    // Years, or draft names that count from their decade (0x, 1y and 1z are
    // older, 2a on not), maybe with a suffix (MSVC's `c++23preview`).
    match version.as_bytes() {
        [b'9', b'8', ..] => false,
        [decade @ b'0'..=b'9', year @ b'0'..=b'9', ..] => {
            (decade - b'0') * 10 + (year - b'0') >= 20
        }
        [decade @ b'0'..=b'9', b'a'..=b'z', ..] => *decade >= b'2',
        _ => false,
    }
}

/// Flags that go after the user's: with GCC's link-time optimisation on
/// (`-flto`, `-flto=auto`), its objects hold only its intermediate code
/// unless `-ffat-lto-objects` asks for machine code too, and the proc macro,
/// which rustc links without that optimisation, would find none. Clang's
/// objects under `-flto` link as they are. A user's own
/// `-fno-fat-lto-objects` ends the build with the reason.
fn keep_machine_code(compiler: &cc::Tool, user: &[OsString]) -> Vec<OsString> {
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
            "the C++ flags (CXX or CXXFLAGS) have {lto} with -fno-fat-lto-objects: GCC then writes \
             objects without machine code, and the proc macro, which rustc links without link-time \
             optimisation, cannot be linked. Remove -fno-fat-lto-objects (zelk_sys adds \
             -ffat-lto-objects under GCC's -flto)."
        ));
    }
    vec![OsString::from("-ffat-lto-objects")]
}

/// On Windows with the GNU toolchain, rustc loads the macros from a DLL,
/// which would need `libstdc++-6.dll` on PATH: the C++ runtime is linked
/// into it instead, from the compiler's own static libraries. The libraries
/// to link statically when that is set up.
fn windows_gnu_static_runtime(compiler: &cc::Tool, target: &str) -> Option<Vec<&'static str>> {
    if !(target.contains("windows") && target.ends_with("-gnu")) {
        return None;
    }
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

/// Compiles each source to an object beside it, at most `jobs` at a time.
fn compile(
    build: &cc::Build,
    units: &[PathBuf],
    jobs: usize,
    msvc: bool,
    user: &[OsString],
    after_user: &[OsString],
) -> Vec<PathBuf> {
    let tool = build.get_compiler().to_command();
    let commands: Vec<(Command, PathBuf)> = units
        .iter()
        .map(|source| {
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

/// Writes the Rust side of the header's key-kind rows, `ZELK_KEY_KINDS`,
/// which `src/lib.rs` includes: the constants of `table::kind` and the
/// macro `with_key_kinds!`, so that the crates above read the kinds from the
/// one table of the core.
fn write_key_kinds(header: &Path, out: &Path) -> Result<(), String> {
    let text =
        fs::read_to_string(header).map_err(|e| format!("reading {}: {e}", header.display()))?;
    let mut constants = String::new();
    let mut rows = String::new();
    let mut integer_rows = String::new();
    let mut count = 0u8;
    // A row: X(NAME, CxxName, code, "type", "suffix", bits, is_signed)
    for line in text.lines() {
        let Some(row) = line.trim_start().strip_prefix("X(") else {
            continue;
        };
        let row = row.split(')').next().unwrap_or_default();
        let fields: Vec<&str> = row.split(',').map(str::trim).collect();
        let [name, _, code, rust_type, suffix, bits, is_signed] = fields[..] else {
            return Err(format!(
                "a key kind's row of {} is not read: {line}",
                header.display()
            ));
        };
        let unquoted = rust_type.trim_matches('"');
        let form = if suffix == "\"\"" {
            String::from("own")
        } else {
            let stored = format!("{}{bits}", if is_signed == "1" { 'i' } else { 'u' });
            integer_rows.push_str(&format!(
                "            {name} = {code}, {rust_type}, {unquoted}, {bits}, {stored};\n"
            ));
            format!("integer({stored})")
        };
        constants.push_str(&format!("    pub const {name}: u8 = {code};\n"));
        rows.push_str(&format!(
            "            {name} = {code}, {rust_type}, {unquoted}, {bits}, {form};\n"
        ));
        count += 1;
    }
    let generated = format!(
        "// Generated by the build script of zelk_sys from vocabulary.h.\n\
         \n\
         /// Key kinds as the request numbers them.\n\
         pub mod kind {{\n\
         {constants}\
         \x20   /// The number of kinds, one more than the last.\n\
         \x20   pub const COUNT: u8 = {count};\n\
         }}\n\
         \n\
         /// Calls the macro `$then` with every key kind's row of the core,\n\
         /// `NAME = code, \"type\", type, bits, form;`: its constant in\n\
         /// `table::kind`, the Rust type as a name and as a type, the width\n\
         /// of a scalar's value (0 for text and bytes), and `integer(stored)`\n\
         /// for an integer sent as its value in `stored` (`isize` as `i64`),\n\
         /// `own` for a kind whose code is its own.\n\
         #[doc(hidden)]\n\
         #[macro_export]\n\
         macro_rules! with_key_kinds {{\n\
         \x20   ($then:ident) => {{\n\
         \x20       $then! {{\n\
         {rows}\
         \x20       }}\n\
         \x20   }};\n\
         }}\n\
         \n\
         /// Calls the macro `$then` with the integer kinds' rows alone,\n\
         /// `NAME = code, \"type\", type, bits, stored;`: those of\n\
         /// `with_key_kinds!` whose form is `integer(stored)`.\n\
         #[doc(hidden)]\n\
         #[macro_export]\n\
         macro_rules! with_integer_kinds {{\n\
         \x20   ($then:ident) => {{\n\
         \x20       $then! {{\n\
         {integer_rows}\
         \x20       }}\n\
         \x20   }};\n\
         }}\n"
    );
    fs::write(out, generated).map_err(|e| format!("writing {}: {e}", out.display()))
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
