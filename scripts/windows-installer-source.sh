#!/usr/bin/env bash
# Writes the installer's source (WiX XML, as wixl reads it) for the files of a staged Windows
# package: windows-installer-source.sh STAGE VERSION > QELV7DBParser.wxs
set -euo pipefail
stage=$1
version=$2
# Fixed for ever: the upgrade code ties every version together, so one replaces another.
upgrade_code=5E3C2A71-9B4D-4F0E-8C6A-2D7B1F93A410

xml_escape() { sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/"/\&quot;/g'; }
# An identifier for a path: letters, digits, dots and underscores only.
identifier() { echo "f_$1" | tr -c 'A-Za-z0-9_.\n' '_'; }
# The files of one folder of the stage, one component each (its key path).
folder_files() {
  local folder=$1 file id
  for file in "$stage/$folder"*; do
    [ -f "$file" ] || continue
    id=$(identifier "$folder$(basename "$file")")
    printf '          <Component Id="%s" Guid="*"><File Id="%s" Source="%s" KeyPath="yes"/></Component>\n' \
      "$id" "$id" "$(echo "$file" | xml_escape)"
  done
}

cat <<XML
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="*" Name="QELV7DBParser" Language="1033" Version="$version"
           Manufacturer="QELV7DBParser" UpgradeCode="$upgrade_code">
    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"
             Description="QELV7DBParser $version: the campaign database parser and filter"/>
    <MajorUpgrade DowngradeErrorMessage="A newer QELV7DBParser is already installed."/>
    <Media Id="1" Cabinet="files.cab" EmbedCab="yes"/>
    <Property Id="ARPNOMODIFY" Value="1"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLFOLDER" Name="QELV7DBParser">
$(folder_files "")
          <Directory Id="PlatformsFolder" Name="platforms">
$(folder_files platforms/)
          </Directory>
          <Directory Id="StylesFolder" Name="styles">
$(folder_files styles/)
          </Directory>
          <Directory Id="LicensesFolder" Name="licenses">
$(folder_files licenses/)
          </Directory>
        </Directory>
      </Directory>
      <Directory Id="ProgramMenuFolder">
        <Component Id="StartMenuShortcut" Guid="*">
          <Shortcut Id="WindowShortcut" Name="QELV7DBParser" Description="QEL V7 Database Parser"
                    Target="[INSTALLFOLDER]QELV7DBParser.exe" WorkingDirectory="INSTALLFOLDER"/>
          <RegistryValue Root="HKCU" Key="Software\\QELV7DBParser" Name="StartMenuShortcut"
                         Type="integer" Value="1" KeyPath="yes"/>
        </Component>
      </Directory>
    </Directory>
    <Feature Id="Everything" Level="1">
XML
# Every file of the stage is a component of the one feature.
for file in $(cd "$stage" && find . -type f | sed 's|^\./||' | sort); do
  printf '      <ComponentRef Id="%s"/>\n' "$(identifier "$file")"
done
cat <<XML
      <ComponentRef Id="StartMenuShortcut"/>
    </Feature>
  </Product>
</Wix>
XML
