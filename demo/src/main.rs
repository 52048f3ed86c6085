//! media-type: looks up the media type of file extensions or file names.
//!
//! ```text
//! $ media-type png photo.JPG archive.tar.gz setup.exe
//! png              image/png                       pictures
//! photo.JPG        image/jpeg                      pictures
//! archive.tar.gz   application/gzip                data for a program
//! setup.exe        application/x-msdos-program     data for a program; can run code
//! ```
//!
//! All three tables are built at compile time: two by the zelk macros, the
//! extensions table by the build script from `data/mime.types`. A lookup
//! hashes the extension once and compares it with one entry.

#![deny(warnings)]

mod media_types;

use std::process::ExitCode;

use media_types::{BY_EXTENSION, CATEGORIES, RUNS_CODE};

const USAGE: &str = "\
usage: media-type EXTENSION|FILE...
       media-type --list

Prints the media type of each file extension or file name given (png, .svg,
photo.JPG, backup.tar.gz). Exits with 1 if any of them is unknown.
--list prints the top-level media types and how many extensions each has.";

fn main() -> ExitCode {
    let args: Vec<String> = std::env::args().skip(1).collect();
    match args.first().map(String::as_str) {
        None => {
            eprintln!("{USAGE}");
            ExitCode::from(2)
        }
        Some("-h" | "--help") => {
            println!("{USAGE}");
            ExitCode::SUCCESS
        }
        Some("--list") if args.len() == 1 => {
            list();
            ExitCode::SUCCESS
        }
        Some(option)
            if option.starts_with('-') && option.len() > 1 && !option[1..].contains('.') =>
        {
            eprintln!("media-type: unknown option {option}\n\n{USAGE}");
            ExitCode::from(2)
        }
        Some(_) => {
            let mut all_known = true;
            for arg in &args {
                match lookup(arg) {
                    Some((extension, media_type)) => println!(
                        "{arg:<16} {media_type:<31} {}",
                        remark(extension, media_type)
                    ),
                    None => {
                        all_known = false;
                        println!("{arg:<16} unknown");
                    }
                }
            }
            if all_known {
                ExitCode::SUCCESS
            } else {
                ExitCode::FAILURE
            }
        }
    }
}

/// The extension that names a known media type, and that type. Extensions
/// can hold dots themselves (`gpkg.tar`), so every suffix of the name that
/// starts after a dot is tried, longest first; each as written, then in
/// lower case.
fn lookup(arg: &str) -> Option<(&str, &'static str)> {
    let name = arg.rsplit(['/', '\\']).next().unwrap_or(arg);
    let name = name.strip_prefix('.').unwrap_or(name);
    let starts = std::iter::once(0).chain(name.match_indices('.').map(|(i, _)| i + 1));
    starts
        .map(|start| &name[start..])
        .filter(|ext| !ext.is_empty())
        .find_map(|ext| {
            let found = BY_EXTENSION
                .get_key_value(ext)
                .or_else(|| BY_EXTENSION.get_key_value(ext.to_lowercase().as_str()));
            found.map(|(&key, &media_type)| (key, media_type))
        })
}

fn remark(extension: &str, media_type: &str) -> String {
    let top = media_type.split('/').next().unwrap_or_default();
    let mut remark = CATEGORIES.get(top).copied().unwrap_or("other").to_owned();
    if RUNS_CODE.contains(extension) {
        remark.push_str("; can run code");
    }
    remark
}

fn list() {
    for (i, (top, description)) in CATEGORIES.iter().enumerate() {
        let prefix = format!("{top}/");
        let count = BY_EXTENSION
            .values()
            .filter(|t| t.starts_with(&prefix))
            .count();
        println!(
            "{:>2}. {top:<12} {count:>5} extensions   {description}",
            i + 1
        );
    }
    println!("    {:<12} {:>5} extensions in all", "", BY_EXTENSION.len());
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn extensions_and_file_names() {
        for (arg, expected) in [
            ("png", Some("image/png")),
            (".svg", Some("image/svg+xml")),
            ("photo.JPG", Some("image/jpeg")),
            ("dir/report.final.pdf", Some("application/pdf")),
            ("map.gpkg.tar", Some("application/vnd.gentoo.gpkg")),
            ("notes.txt", Some("text/plain")),
            ("x.nosuchextension", None),
            ("", None),
            (".", None),
        ] {
            assert_eq!(lookup(arg).map(|(_, t)| t), expected, "{arg:?}");
        }
    }

    #[test]
    fn every_category_has_extensions_and_every_type_a_category() {
        for top in CATEGORIES.keys() {
            assert!(
                BY_EXTENSION
                    .values()
                    .any(|t| t.starts_with(&format!("{top}/"))),
                "{top}"
            );
        }
        for (ext, media_type) in &BY_EXTENSION {
            let top = media_type.split('/').next().unwrap();
            assert!(CATEGORIES.contains_key(top), "{ext} => {media_type}");
        }
        assert!(BY_EXTENSION.len() > 1500);
    }

    #[test]
    fn remarks_name_the_category_and_programs() {
        assert_eq!(remark("png", "image/png"), "pictures");
        assert_eq!(
            remark("exe", "application/x-msdos-program"),
            "data for a program; can run code"
        );
    }
}
